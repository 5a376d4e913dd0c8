<?xml version="1.0"?>
<!-- 2^25 elements of 40 characters (some 5 GB in memory) by a binary
     recursion: a depth of 25 calls. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><out><xsl:call-template name="twice"><xsl:with-param name="n" select="25"/></xsl:call-template></out></xsl:template>
  <xsl:template name="twice">
    <xsl:param name="n"/>
    <xsl:choose>
      <xsl:when test="$n = 0"><b>0123456789012345678901234567890123456789</b></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="twice"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
        <xsl:call-template name="twice"><xsl:with-param name="n" select="$n - 1"/></xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
