/*
 * Writes the tree of a menu bar as XML into a file beside the log file and tells the user where it
 * is. MenuDumpMenue picks the path, DumpMenuToXML writes the bytes that MenuXML builds, and
 * schreiben walks the submenus recursively. Failures are raised as exceptions, so the message
 * appears only after a complete write.
 */
#include "app/devtools/FMenuDump.h"

#include "base/forms/FBase.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace {

// An attribute value in ISO-8859-1: markup escaped, characters beyond the code page as
// character references.
QByteArray attribut(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // "ä" (0xE4) stays a single byte, "€" (0x20AC) becomes "&#8364;" and a tab "&#9;".
            if (c.unicode() < 0x20 || c.unicode() > 0xFF)
                out += "&#" + QByteArray::number(c.unicode()) + ';';
            else
                out += char(c.unicode());
        }
    }
    return out;
}

QString eintragsName(const QAction* a)
{
    if (a->isSeparator())
        return QStringLiteral("-");
    QString name = a->text();
    // Drops the shortcut marks: "&Datei" becomes "Datei".
    name.remove(u'&');
    name.replace(u'\'', u'"');
    return name;
}

void schreiben(QByteArray& out, const QList<QAction*>& eintraege, int32_t eltern)
{
    for (qsizetype i = 0; i < eintraege.size(); ++i) {
        const QAction* a = eintraege.at(i);
        int32_t nummer = 0;
        // The number is the parent's times 100 plus the position from 1. With 1 at the root, the
        // first entry is 101 and its first child 10101. The fourth level still fits with
        // 101010101; a fifth would exceed 32 bits and raises.
        if (__builtin_mul_overflow(eltern, int32_t(100), &nummer) || __builtin_add_overflow(nummer, int32_t(i + 1), &nummer))
            throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
        out += "<item name=\"" + attribut(eintragsName(a)) + "\" count=\"" + QByteArray::number(nummer) + '"';
        const QMenu* unter = a->menu();
        // A submenu without entries is written like a plain entry.
        if (unter && !unter->actions().isEmpty()) {
            out += '>';
            schreiben(out, unter->actions(), nummer);
            out += "</item>";
        } else {
            out += "/>";
        }
    }
}

} // namespace

QByteArray MenuXML(const QList<QAction*>& eintraege)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    if (eintraege.isEmpty())
        return out + "<Tree/>\r\n";
    out += "<Tree>";
    schreiben(out, eintraege, 1);
    return out + "</Tree>\r\n";
}

void DumpMenuToXML(const QMenuBar& menu, const QString& datei)
{
    const QByteArray text = MenuXML(menu.actions());
    QSaveFile f(datei);
    // QSaveFile replaces the target only in commit, so a failed open or write leaves an existing
    // file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(QDir::toNativeSeparators(datei), f.errorString()));
}

QString MenuDumpDatei()
{
    const QString ordner = QFileInfo(GetLogfilename()).absolutePath();
    // Creates the log folder if needed, since the dump may come before anything else has written
    // there.
    QDir().mkpath(ordner);
    return QDir(ordner).filePath(QStringLiteral("FibuMenu.xml"));
}

void MenuDumpMenue(const QMenuBar& menu)
{
    const QString datei = MenuDumpDatei();
    DumpMenuToXML(menu, datei);
    TFormBase::VtlMessageDlg(QStringLiteral("Der Menübaum wurde in die Datei \"%1\" geschrieben").arg(QDir::toNativeSeparators(datei)),
                             mtInformation, mbOKOnly, 0);
}
