<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:fo="http://www.w3.org/1999/XSL/Format" xmlns:r="urn:example:report">
  <xsl:output method="xml" indent="no"/>
  <xsl:param name="footer" select="'none'"/>
  <xsl:template match="/r:report">
    <fo:root>
      <fo:layout-master-set>
        <fo:simple-page-master master-name="page" page-width="210mm" page-height="297mm">
          <fo:region-body margin="20mm"/>
        </fo:simple-page-master>
      </fo:layout-master-set>
      <fo:page-sequence master-reference="page">
        <fo:flow flow-name="xsl-region-body">
          <fo:block font-weight="bold"><xsl:value-of select="@title"/></fo:block>
          <xsl:for-each select="r:item">
            <fo:block><xsl:value-of select="@name"/>: <xsl:value-of select="@amount"/></fo:block>
          </xsl:for-each>
          <fo:block>Footer <xsl:value-of select="$footer"/></fo:block>
        </fo:flow>
      </fo:page-sequence>
    </fo:root>
  </xsl:template>
</xsl:stylesheet>
