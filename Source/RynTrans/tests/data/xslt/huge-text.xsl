<?xml version="1.0"?>
<!-- 2^26 pieces of 64 characters appended to one text node: 4 GB of text
     without a single new node. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><out><xsl:call-template name="twice"><xsl:with-param name="n" select="26"/></xsl:call-template></out></xsl:template>
  <xsl:template name="twice">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n = 0"><xsl:text>0123456789012345678901234567890123456789012345678901234567890123</xsl:text></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="twice"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
        <xsl:call-template name="twice"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
