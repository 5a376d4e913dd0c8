<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template name="part">from the module|<xsl:value-of select="document('figures.xml')/figures"/></xsl:template>
</xsl:stylesheet>
