/*
 * Collects cell values with their looks in memory and turns them into the bytes of an xlsx
 * workbook. AddCell normalises a value into a cell: texts get the text format, link markup is
 * split into target and shown text, and date and number formats are adapted to the sheet. The
 * limits of the file format are tested later, when Inhalt builds the workbook from this object's
 * cells and then from the sheets added by NeuesBlatt. Speichern and WriteToStream both call Inhalt
 * before they write, so a cell that cannot be held raises an error before any output is touched.
 */
#include "app/balances/XlsxMappe.h"
#include "app/balances/XlsxGrenzen.h"

#include "base/utils/CZahlenScope.h"

#include "base/utils/Rtl.h"

#include <QtCore/QFileInfo>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

#include <tuple>

namespace {

QString fehlerText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

} // namespace

// Building goes through a file because the library writes to a path; the bytes are read back
// before the folder is deleted on return.
QByteArray TXlsxMappe::Inhalt() const
{
    // The library writes to a file name: a private folder of its own, read back whole.
    QTemporaryDir ordner;
    if (!ordner.isValid())
        throw EInOutError(QStringLiteral("Kein temporärer Ordner für die Tabelle: %1").arg(ordner.errorString()));
    const QByteArray pfad = QFile::encodeName(ordner.filePath(QStringLiteral("tabelle.xlsx")));
    // The file format's numbers have a point, whatever the user's locale.
    const TCZahlenScope cZahlen;
    lxw_workbook_options opt {};
    // Rows stay in memory until the close, so the order in which cells are written does not
    // matter.
    opt.constant_memory = LXW_FALSE;
    opt.tmpdir = nullptr;
    lxw_workbook* wb = workbook_new_opt(pfad.constData(), &opt);
    if (!wb)
        throw EInOutError(QStringLiteral("Die Tabelle kann nicht angelegt werden."));
    // One format object per distinct look.
    std::map<std::tuple<QString, bool, bool, QRgb, bool>, lxw_format*> formate;
    // Returns the shared format for a cell's look, creating it on first use, or null for a cell
    // without any look. The formats belong to the workbook and are gone once it is closed or
    // freed.
    auto formatFuer = [&](const Zelle& z) -> lxw_format* {
        const bool farbig = z.farbe.isValid();
        const auto key = std::make_tuple(z.format, z.fett, z.unterstrichen, farbig ? z.farbe.rgb() : QRgb(0), farbig);
        if (z.format.isEmpty() && !z.fett && !z.unterstrichen && !farbig)
            return nullptr;
        auto it = formate.find(key);
        if (it != formate.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!z.format.isEmpty())
            format_set_num_format(f, z.format.toUtf8().constData());
        if (z.fett)
            format_set_bold(f);
        if (z.unterstrichen)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        // QRgb carries an alpha byte the library's colour lacks: red 0xFFFF0000 becomes 0xFF0000.
        if (farbig)
            format_set_font_color(f, lxw_color_t(z.farbe.rgb() & 0xFFFFFF));
        formate.emplace(key, f);
        return f;
    };
    const auto blatt = [&](const TXlsxMappe& m) {
        // With a null name the library picks its own sheet name.
        lxw_worksheet* ws = workbook_add_worksheet(wb, m.blattName.isEmpty() ? nullptr : m.blattName.toUtf8().constData());
        for (const auto& [pos, z] : m.fZellen) {
            using namespace XlsxGrenzen;
            // Must come before the casts: the library's column type has 16 bits, so column 65536
            // would wrap to 0 and overwrite column A.
            PruefeZelle(pos.first, pos.second);
            const lxw_row_t r = lxw_row_t(pos.first);
            const lxw_col_t c = lxw_col_t(pos.second);
            lxw_format* f = formatFuer(z);
            const QVariant& v = z.wert;
            // A link cell is written whole here, its value serving as the shown text, and skips
            // the choice by type below.
            if (!z.link.isEmpty()) {
                PruefeText(pos.first, pos.second, v.toString());
                const QByteArray link = z.link.toUtf8(), text = v.toString().toUtf8();
                Geschrieben(worksheet_write_url_opt(ws, r, c, link.constData(), f, text.constData(), nullptr), r, c);
                continue;
            }
            lxw_error e = LXW_NO_ERROR;
            switch (v.typeId()) {
            case QMetaType::UnknownType:
                // The library ignores a blank cell without a format, so an empty value leaves a
                // trace only when it has a look.
                e = worksheet_write_blank(ws, r, c, f);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::UChar:
            case QMetaType::Double:
            case QMetaType::Float:
                PruefeZahl(r, c, v.toDouble());
                e = worksheet_write_number(ws, r, c, v.toDouble(), f);
                break;
            case QMetaType::Bool:
                e = worksheet_write_boolean(ws, r, c, v.toBool(), f);
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime: {
                const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
                lxw_datetime d {dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                                double(dt.time().second())};
                lxw_format* df = f;
                // Without a number format the sheet would show a date as its day count, 45292 for
                // 1 January 2024.
                if (!df) {
                    Zelle mitFormat = z;
                    mitFormat.format = v.typeId() == QMetaType::QDate ? QStringLiteral("dd.mm.yyyy") : QStringLiteral("dd.mm.yyyy hh:mm");
                    df = formatFuer(mitFormat);
                }
                e = worksheet_write_datetime(ws, r, c, &d, df);
                break;
            }
            default: {
                PruefeText(r, c, v.toString());
                const QByteArray t = v.toString().toUtf8();
                e = worksheet_write_string(ws, r, c, t.constData(), f);
            }
            }
            Geschrieben(e, r, c);
        }
    };
    // An exception from either call leaves the workbook unclosed, so it has to be freed here
    // before the error goes on.
    try {
        blatt(*this);
        for (const auto& w : fWeitere)
            blatt(*w);
    } catch (...) {
        // A cell the format cannot hold: nothing is written.
        lxw_workbook_free(wb);
        throw;
    }
    // Closing writes the file and frees the workbook, also on failure; neither it nor its formats
    // may be used afterwards.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        throw EInOutError(QStringLiteral("Die Tabelle kann nicht geschrieben werden: %1").arg(fehlerText(e)));
    QFile f(QFile::decodeName(pfad));
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Tabelle kann nicht gelesen werden: %1").arg(f.errorString()));
    return f.readAll();
}

TXlsxMappe& TXlsxMappe::NeuesBlatt(const QString& name)
{
    // The sheets are held by pointer, so a returned reference stays valid when later calls make
    // the list grow.
    fWeitere.push_back(std::make_shared<TXlsxMappe>());
    fWeitere.back()->blattName = name;
    return *fWeitere.back();
}

void TXlsxMappe::Speichern(const QString& datei) const
{
    // Built before the target is opened. The save file then replaces an existing file only on
    // commit, so a failed build or write leaves the old one as it was.
    const QByteArray inhalt = Inhalt();
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}

void TXlsxMappe::WriteToStream(QIODevice& stream)
{
    // With neither cells nor further sheets the stream gets no bytes at all, and that is not an
    // error.
    if (fZellen.empty() && fWeitere.empty())
        return;
    const QByteArray inhalt = Inhalt();
    if (stream.write(inhalt) != inhalt.size())
        throw EInOutError(QStringLiteral("Die Tabelle kann nicht geschrieben werden: %1").arg(stream.errorString()));
}

bool TXlsxMappe::LinkMarkup(const QString& text, QString& link, QString& gezeigt)
{
    // Splits "[URL=target]shown[/URL]" in any letter case; the 5 is the length of "[URL=". From
    // "[URL=a]b[/URL]c" come "a" and "b", and the "c" is dropped. A missing end tag is accepted, a
    // missing "]" is not, and then both results stay untouched.
    if (!text.toUpper().startsWith(QLatin1String("[URL=")))
        return false;
    const int ende = text.indexOf(u']', 5);
    if (ende < 0)
        return false;
    link = text.mid(5, ende - 5);
    gezeigt = text.mid(ende + 1);
    const int schluss = gezeigt.indexOf(QLatin1String("[/URL]"), 0, Qt::CaseInsensitive);
    if (schluss >= 0)
        gezeigt.truncate(schluss);
    return true;
}

QString TXlsxMappe::TabellenFormat(QString format)
{
    // Minutes are "nn" in the callers' formats but "mm" in the sheet, which reads them as minutes
    // beside the hours: "hh:nn" becomes "hh:mm".
    return format.replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
}

void TXlsxMappe::AddCell(int32_t row, int32_t col, const QVariant& value, const QString& format)
{
    // Callers count from 1 and the stored positions from 0, so row 1, column 1 is A1.
    Zelle& z = At(row - 1, col - 1);
    // Clears what an earlier call left at this position, so no old link or colour survives.
    z = Zelle();
    z.wert = value;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: {
        // Texts stay texts in the sheet, whatever format the caller passes.
        const QString text = value.toString();
        z.wert = text;
        z.format = QStringLiteral("@");
        QString link, gezeigt;
        if (LinkMarkup(text, link, gezeigt)) {
            z.wert = gezeigt;
            // "[URL=]x" has no target and becomes the plain text "x".
            if (!link.isEmpty()) {
                z.link = link;
                z.unterstrichen = true;
                z.farbe = LinkFarbe();
            }
        }
        break;
    }
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
    case QMetaType::Bool:
    case QMetaType::UChar:
        z.format = TabellenFormat(format);
        break;
    default:
        // Other kinds keep the sheet's own format.
        break;
    }
}
