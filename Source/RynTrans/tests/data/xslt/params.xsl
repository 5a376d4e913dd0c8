<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:p="p">
  <xsl:output method="text"/>
  <xsl:param name="plain" select="'unset'"/>
  <xsl:param name="number" select="'unset'"/>
  <xsl:param name="quotes" select="'unset'"/>
  <xsl:param name="p:x" select="'unset'"/>
  <xsl:template match="/">
    <xsl:value-of select="concat($plain, '|', $number, '|', string-length($number), '|', $quotes, '|', $p:x)"/>
  </xsl:template>
</xsl:stylesheet>
