<t:template xmlns:t="http://www.corvane.example/formwright/ns/template"/>
