<?xml version="1.0"?>
<!-- Includes a module from a folder beside this one, then reads a document
     beside that module: neither lies below the document's or this style
     sheet's folder. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="../beyond/inc.xsl"/>
  <xsl:template match="/">
    <out><xsl:call-template name="leak"/>|<xsl:value-of select="document('../beyond/secret.xml')"/></out>
  </xsl:template>
</xsl:stylesheet>
