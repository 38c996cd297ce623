#pragma once
// XSLT for the program's own stylesheets: a document and a stylesheet given as text, the output
// as text. Neither may reach out: no DTD is loaded, no entity is expanded, the network and every
// file are closed to the stylesheet (document(), xsl:include of files, output documents), so an
// outside message cannot make the transformation read or write anything.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace XmlTransformieren {

// Transforms xml with the stylesheet; the parameter "VeltaraIntern" carries the internal-
// administrator switch ("1" or "0"). A document or stylesheet that does not load raises
// EConvertError naming the error number, the reason, line, column and the line's text; a
// transformation the security rules stop raises EConvertError too.
QString XmlTransformieren(const QString& xml, const QString& stylesheet);

// The bytes of a file as text (UTF-8); raises EInOutError when it cannot be read.
QString DateiLesen(const QString& datei);

} // namespace XmlTransformieren
