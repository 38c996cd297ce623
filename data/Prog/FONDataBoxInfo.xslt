<?xml version="1.0" encoding="UTF-8"?>
<!-- A databox message of the tax office as a page: its subject as the heading, then every field
     of the message with its name, in the order the message holds them. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:param name="VeltaraIntern" select="'0'"/>
  <xsl:template match="/">
    <html>
      <head><meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/></head>
      <body>
        <h2><xsl:value-of select="/*/FILEBEZ"/></h2>
        <table border="1" cellpadding="3">
          <xsl:for-each select="/*//*[not(*)][name() != 'FILEBEZ']">
            <tr>
              <td><xsl:value-of select="name()"/></td>
              <td><xsl:value-of select="."/></td>
            </tr>
          </xsl:for-each>
        </table>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
