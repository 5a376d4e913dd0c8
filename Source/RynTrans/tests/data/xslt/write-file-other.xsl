<?xml version="1.0"?>
<!-- The other spellings of the element that writes a file of its own. -->
<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:saxon="http://icl.com/saxon" xmlns:xalan="org.apache.xalan.xslt.extensions.Redirect"
    extension-element-prefixes="saxon xalan">
  <xsl:template match="/">
    <saxon:output href="written-by-style-sheet.txt" method="text">secret</saxon:output>
    <xalan:write file="written-by-style-sheet.txt">secret</xalan:write>
    <xsl:document href="written-by-style-sheet.txt" method="text">secret</xsl:document>
    <out/>
  </xsl:template>
</xsl:stylesheet>
