<?xml version="1.0"?>
<!-- A DTD that is not read (not on this machine, nothing fetched): left
     out as the XML reader leaves it out, the style sheet still runs. -->
<!DOCTYPE xsl:stylesheet SYSTEM "http://example.com/no-such.dtd">
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="modules/part.xsl"/>
  <xsl:template match="/"><out>from the entity|<xsl:call-template name="part"/></out></xsl:template>
</xsl:stylesheet>
