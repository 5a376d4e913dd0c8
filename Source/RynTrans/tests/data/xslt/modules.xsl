<?xml version="1.0"?>
<!-- Everything it reads lies below its own folder: a module, an entity
     file and a document beside the module. -->
<!DOCTYPE xsl:stylesheet [<!ENTITY note SYSTEM "modules/note.ent">]>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="modules/part.xsl"/>
  <xsl:template match="/"><out>&note;|<xsl:call-template name="part"/></out></xsl:template>
</xsl:stylesheet>
