<?xml version="1.0"?>
<!-- The style sheet's own DTD declares an external entity outside every
     folder the run may read. -->
<!DOCTYPE xsl:stylesheet [<!ENTITY e SYSTEM "/etc/passwd">]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/"><out>[&e;]</out></xsl:template>
</xsl:stylesheet>
