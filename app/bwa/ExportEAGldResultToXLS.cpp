#include "app/bwa/ExportEAGldResultToXLS.h"

#include "app/balances/XlsxGrenzen.h"

#include "base/utils/CZahlenScope.h"

#include "app/evaluation/EAFormatMgr.h"
#include "app/evaluation/EAGldAuswLinear.h"

#include "base/forms/DynImageStore.h"
#include "base/controls/RtfIO.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtCore/QTemporaryFile>
#include <QtGui/QFont>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCharFormat>
#include <QtGui/QTextDocument>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

const char* const kSheet = "Sheet1";
constexpr double kPixelProMm = 3.63;

QString spaltenName(int c)
{
    QString r;
    for (++c; c > 0; c = (c - 1) / 26)
        r.prepend(QChar(u'A' + (c - 1) % 26));
    return r;
}

QString zelle(int row, int col)
{
    return u'$' + spaltenName(col) + u'$' + QString::number(row + 1);
}

// What one cell takes from its format set: fill, the four borders and, unless the cell holds
// rich text, the font.
struct TZellFormat {
    enum Zahlformat { zfZahl, zfText };
    Zahlformat zahl = zfText;
    bool fuellung = false;
    lxw_color_t hintergrund = 0;
    std::array<uint8_t, 4> linie {}; // top, bottom, left, right
    std::array<lxw_color_t, 4> linienFarbe {};
    bool mitFont = false;
    QString fontName;
    int fontGroesse = 0;
    lxw_color_t fontFarbe = 0;
    bool fett = false, kursiv = false, unter = false, durch = false;

    // Font fields keep their defaults unless mitFont: equal formats compare equal field by field.
    bool operator==(const TZellFormat&) const = default;
};

// Looked up once per cell: hashed from its fields, never formatted into a text.
size_t qHash(const TZellFormat& z, size_t seed = 0)
{
    seed = qHashMulti(seed, int(z.zahl), z.fuellung, z.hintergrund, z.mitFont);
    for (size_t i = 0; i < 4; ++i)
        seed = qHashMulti(seed, z.linie[i], z.linienFarbe[i]);
    if (z.mitFont)
        seed = qHashMulti(seed, z.fontName, z.fontGroesse, z.fontFarbe, z.fett, z.kursiv, z.unter, z.durch);
    return seed;
}

// The writer takes 0 as "no colour"; black has its own code.
lxw_color_t rgb(int32_t farbe)
{
    const auto c = lxw_color_t(ColorToQColor(TColor(farbe)).rgb() & 0xFFFFFF);
    return c == 0 ? lxw_color_t(LXW_COLOR_BLACK) : c;
}

// Two or more lines are a double line; else the width gives thin, medium or thick.
uint8_t linienArt(int anzahl, const Currency& breite)
{
    if (anzahl <= 0 || breite <= Currency())
        return LXW_BORDER_NONE;
    if (anzahl >= 2)
        return LXW_BORDER_DOUBLE;
    return breite == Currency(1) ? LXW_BORDER_THIN : breite == Currency(2) ? LXW_BORDER_MEDIUM : LXW_BORDER_THICK;
}

// The format of cell i of a group of n adjacent cells formatted together: the left border only
// on the first, the right one only on the last, fill, top and bottom on every cell.
TZellFormat zellFormat(TEAFormatMgr* f, TZellFormat::Zahlformat zahl, bool mitFont, size_t i, size_t n)
{
    TZellFormat z;
    z.zahl = zahl;
    if (!f)
        return z;
    const lxw_color_t bg = rgb(f->GetColorOption(eaftBackground_Color));
    // White is the sheet's own background: no fill at all.
    z.fuellung = bg != 0xFFFFFF;
    z.hintergrund = bg;
    constexpr TEAFormatOptionType anzahl[] = {eaftLineTop_Cnt, eaftLineBottom_Cnt, eaftLineLeft_Cnt, eaftLineRight_Cnt};
    for (size_t s = 0; s < 4; ++s) {
        if ((s == 2 && i != 0) || (s == 3 && i + 1 != n))
            continue;
        // Each side's options follow one another: count, colour, width.
        z.linie[s] = linienArt(f->GetIntegerOption(anzahl[s]), f->GetCurrencyOption(TEAFormatOptionType(anzahl[s] + 2)));
        if (z.linie[s] != LXW_BORDER_NONE)
            z.linienFarbe[s] = rgb(f->GetColorOption(TEAFormatOptionType(anzahl[s] + 1)));
    }
    if (mitFont) {
        QFont font;
        f->WriteToFont(font);
        z.mitFont = true;
        z.fontName = font.family();
        z.fontGroesse = f->GetIntegerOption(eaftFont_Size);
        z.fontFarbe = rgb(f->GetColorOption(eaftFont_Color));
        z.fett = font.bold();
        z.kursiv = font.italic();
        z.unter = font.underline();
        z.durch = font.strikeOut();
    }
    return z;
}

class TSchreiber {
public:
    TSchreiber(lxw_workbook* wb, lxw_worksheet* ws)
        : fWb(wb)
        , fWs(ws)
    {
    }
    void text(int r, int c, const QString& t, const TZellFormat& f)
    {
        XlsxGrenzen::PruefeText(r, c, t);
        const QByteArray b = t.toUtf8();
        XlsxGrenzen::Geschrieben(worksheet_write_string(fWs, lxw_row_t(r), lxw_col_t(c), b.constData(), format(f)), r, c);
    }
    void zahl(int r, int c, double v, const TZellFormat& f)
    {
        XlsxGrenzen::PruefeZahl(r, c, v);
        XlsxGrenzen::Geschrieben(worksheet_write_number(fWs, lxw_row_t(r), lxw_col_t(c), v, format(f)), r, c);
    }
    // A text line: the cells merged, its rich text written as runs of their own fonts. The text
    // is stored as RTF; plain text stands as it is.
    void zusammen(int r, int c1, int c2, const QString& t, const TZellFormat& f)
    {
        lxw_format* zelle = format(f);
        XlsxGrenzen::PruefeZelle(r, c2);
        XlsxGrenzen::Geschrieben(worksheet_merge_range(fWs, lxw_row_t(r), lxw_col_t(c1), lxw_row_t(r), lxw_col_t(c2), "", zelle), r, c1);
        if (!t.trimmed().startsWith(QLatin1String("{\\rtf"))) {
            text(r, c1, t, f);
            return;
        }
        QTextDocument doc;
        ReadRtf(StrToAnsi(t), doc);
        std::vector<std::pair<lxw_format*, QByteArray>> teile;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (b != doc.begin() && !teile.empty())
                teile.back().second += '\n';
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fr = it.fragment();
                if (!fr.isValid() || fr.text().isEmpty())
                    continue;
                teile.emplace_back(format(runFormat(fr.charFormat())), fr.text().toUtf8());
            }
        }
        // The writer takes a rich string of two runs or more; one run is the cell's own text.
        if (teile.size() < 2) {
            text(r, c1, DocumentToPlain(doc, false).trimmed(), f);
            return;
        }
        QString ganz;
        for (const auto& [fmt, teil] : teile)
            ganz += QString::fromUtf8(teil);
        XlsxGrenzen::PruefeText(r, c1, ganz);
        std::vector<lxw_rich_string_tuple> tupel(teile.size());
        std::vector<lxw_rich_string_tuple*> zeiger;
        for (size_t i = 0; i < teile.size(); ++i) {
            tupel[i].format = teile[i].first;
            tupel[i].string = const_cast<char*>(teile[i].second.constData());
            zeiger.push_back(&tupel[i]);
        }
        zeiger.push_back(nullptr);
        XlsxGrenzen::Geschrieben(worksheet_write_rich_string(fWs, lxw_row_t(r), lxw_col_t(c1), zeiger.data(), zelle), r, c1);
    }
    // A workbook name once; a name the spreadsheet refuses (characters of a matchcode it does not
    // allow in names) is left out. The names are handed over at the end (namenSchreiben).
    void name(const QString& n, const QString& bezug)
    {
        const QString gross = n.toUpper();
        if (fNamen.contains(gross))
            return;
        fNamen.insert(gross);
        fNamenListe.push_back({n.toUtf8(), (QStringLiteral("=%1!").arg(QLatin1String(kSheet)) + bezug).toUtf8()});
    }
    // The writer keeps its names in a sorted list and walks it from the front for each new one
    // unless the name sorts first: handed over in descending order (its order: the names' bytes
    // with ASCII letters in lower case), each goes to the front at once, and a sheet with
    // thousands of sum lines no longer takes quadratic time. The file is the same.
    void namenSchreiben()
    {
        const auto klein = [](QByteArray b) {
            for (char& c : b)
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            return b;
        };
        std::vector<std::pair<QByteArray, size_t>> reihe;
        reihe.reserve(fNamenListe.size());
        for (size_t i = 0; i < fNamenListe.size(); ++i)
            reihe.emplace_back(klein(fNamenListe[i].first), i);
        std::sort(reihe.begin(), reihe.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first.constData(), b.first.constData()) > 0; });
        for (const auto& [schluessel, i] : reihe)
            workbook_define_name(fWb, fNamenListe[i].first.constData(), fNamenListe[i].second.constData());
        fNamenListe.clear();
    }

private:
    // The font of a run of rich text.
    static TZellFormat runFormat(const QTextCharFormat& cf)
    {
        TZellFormat z;
        z.mitFont = true;
        const QFont font = cf.font();
        z.fontName = font.family();
        z.fontGroesse = font.pointSize() > 0 ? font.pointSize() : 0;
        const lxw_color_t farbe = cf.foreground().style() != Qt::NoBrush ? lxw_color_t(cf.foreground().color().rgb() & 0xFFFFFF) : 0;
        z.fontFarbe = farbe == 0 ? lxw_color_t(LXW_COLOR_BLACK) : farbe;
        z.fett = font.bold();
        z.kursiv = font.italic();
        z.unter = font.underline();
        z.durch = font.strikeOut();
        return z;
    }
    // One workbook format per distinct cell format.
    lxw_format* format(const TZellFormat& z)
    {
        if (lxw_format* f = fFormate.value(z))
            return f;
        lxw_format* f = workbook_add_format(fWb);
        format_set_num_format(f, z.zahl == TZellFormat::zfZahl ? "#,##0.00" : "@");
        if (z.fuellung) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, z.hintergrund);
        }
        using Setzer = void (*)(lxw_format*, uint8_t);
        using FarbSetzer = void (*)(lxw_format*, lxw_color_t);
        constexpr Setzer art[] = {format_set_top, format_set_bottom, format_set_left, format_set_right};
        constexpr FarbSetzer farbe[] = {format_set_top_color, format_set_bottom_color, format_set_left_color, format_set_right_color};
        for (size_t s = 0; s < 4; ++s)
            if (z.linie[s] != LXW_BORDER_NONE) {
                art[s](f, z.linie[s]);
                farbe[s](f, z.linienFarbe[s]);
            }
        if (z.mitFont) {
            const QByteArray n = z.fontName.toUtf8();
            if (!n.isEmpty())
                format_set_font_name(f, n.constData());
            if (z.fontGroesse > 0)
                format_set_font_size(f, z.fontGroesse);
            format_set_font_color(f, z.fontFarbe);
            if (z.fett)
                format_set_bold(f);
            if (z.kursiv)
                format_set_italic(f);
            if (z.unter)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (z.durch)
                format_set_font_strikeout(f);
        }
        fFormate.insert(z, f);
        return f;
    }

    lxw_workbook* fWb;
    lxw_worksheet* fWs;
    QHash<TZellFormat, lxw_format*> fFormate;
    QSet<QString> fNamen;
    std::vector<std::pair<QByteArray, QByteArray>> fNamenListe; // name, reference
};

void fuellen(lxw_workbook* wb, lxw_worksheet* ws, const TEAGldAuswLinearRowItmList& liste)
{
    TSchreiber s(wb, ws);
    const auto namen = qScopeGuard([&s] { s.namenSchreiben(); });
    const int q = 0, r0 = 0;
    const TEAGldAuswLinearRowItm* erste = liste.Count() > 0 ? liste.GetItem(0) : nullptr;
    auto& liste_ = const_cast<TEAGldAuswLinearRowItmList&>(liste);

    for (int o = 1; o <= liste.HeaderCount; ++o) {
        int c = q;
        const TEAGldAuswLinearColItmList& kopf = liste_.GetHeader(o);
        for (size_t h = 0; h < kopf.size(); ++h) {
            const bool bez = erste && h < erste->Col.size() && erste->Col[h]->Art == TEAGldAuswLinearColItm::lcBezeichnung;
            TEAFormatMgr* f = kopf[h]->EAFormatMgr.get();
            if (bez) {
                s.text(r0 + o - 1, c, QString(), zellFormat(f, TZellFormat::zfText, true, 0, 2));
                ++c;
            }
            s.text(r0 + o - 1, c, kopf[h]->Text, zellFormat(f, TZellFormat::zfText, true, bez ? 1 : 0, bez ? 2 : 1));
            ++c;
        }
    }
    worksheet_repeat_rows(ws, 0, 0);

    std::array<QString, 31> matchcodes;
    std::vector<lxw_row_t> umbrueche;
    const TEAGldAuswLinearRowItm* referenz = nullptr;
    const TEAGldAuswLinearColItmList* kopf1 = liste.HeaderCount >= 1 ? &liste_.GetHeader(1) : nullptr;
    for (int a = 0; a < liste.Count(); ++a) {
        const TEAGldAuswLinearRowItm& zeile = *liste.GetItem(a);
        const int d = r0 + a + liste.HeaderCount;
        if (int(zeile.Col.size()) == liste.MaxColCount)
            referenz = &zeile;
        int u = 0;
        for (size_t h = 0; h < zeile.Col.size(); ++h) {
            const TEAGldAuswLinearColItm& itm = *zeile.Col[h];
            int c = q + int(h) + u;
            TEAFormatMgr* f = itm.EAFormatMgr.get();
            const auto zf = itm.IstZahl ? TZellFormat::zfZahl : TZellFormat::zfText;
            // The numbering and the text of the description are formatted as one group.
            const bool bez = itm.Art == TEAGldAuswLinearColItm::lcBezeichnung;
            if (bez) {
                s.text(d, c, itm.Nummerierung, zellFormat(f, TZellFormat::zfText, !itm.RichText, 0, 2));
                u = 1;
                ++c;
            }
            const TZellFormat zellFmt = zellFormat(f, zf, !itm.RichText, bez ? 1 : 0, bez ? 2 : 1);
            if (itm.RichText) {
                // The rest of the line is one merged cell holding the text.
                s.zusammen(d, c, c + int(zeile.Col.size()) + 1, itm.Text, zellFmt);
                break;
            }
            if (itm.IstZahl)
                s.zahl(d, c, itm.Wert.ToDouble(), zellFmt);
            else
                s.text(d, c, itm.Text, zellFmt);
        }
        const int level = std::clamp(zeile.Level(), 0, 30);
        const QString praefix = zeile.Mode == imUeberschrift ? QStringLiteral("U_")
            : zeile.Mode == imSumme                          ? QStringLiteral("S_")
                                                             : QStringLiteral("D_");
        if (zeile.Mode != imDaten && !matchcodes[size_t(level)].isEmpty() && !zeile.Matchcode.isEmpty()) {
            const QString n = praefix + zeile.Matchcode;
            s.name(n, zelle(d, q) + QStringLiteral(":") + zelle(d, q + liste.MaxColCount));
            s.name(n + QStringLiteral(".Bezeichnung"), zelle(d, q + u));
            for (size_t h = 0; kopf1 && h < kopf1->size(); ++h)
                if (!(*kopf1)[h]->Matchcode.isEmpty())
                    s.name(n + QStringLiteral(".") + (*kopf1)[h]->Matchcode, zelle(d, q + u + int(h)));
        }
        matchcodes[size_t(level)] = zeile.Matchcode;
        // Top-level lines in a row each start a page.
        if (a > 0 && liste.GetItem(a - 1)->Level() == 1 && zeile.Level() == 1)
            umbrueche.push_back(lxw_row_t(d));
    }
    if (!umbrueche.empty()) {
        umbrueche.push_back(0);
        worksheet_set_h_pagebreaks(ws, umbrueche.data());
    }

    if (!referenz)
        return;
    const double rand = 0.5 / 2.54;
    worksheet_set_margins(ws, rand, rand, rand, rand);
    // No room above the header or below the footer (the writer refuses a margin of exactly 0).
    lxw_header_footer_options kante {};
    kante.margin = 0.0001;
    worksheet_set_header_opt(ws, "", &kante);
    worksheet_set_footer_opt(ws, "", &kante);
    const double summe = referenz->Width_mm_Sum().ToDouble();
    int u = 0;
    for (size_t h = 0; h < referenz->Col.size(); ++h) {
        const TEAGldAuswLinearColItm& itm = *referenz->Col[h];
        if (itm.Art == TEAGldAuswLinearColItm::lcBezeichnung) {
            worksheet_set_column_pixels(ws, lxw_col_t(q + h), lxw_col_t(q + h), 18, nullptr);
            u = 1;
            double w = std::round(((190.0 - 5 * u) - summe) * kPixelProMm);
            if (w < 36.3)
                w = std::round(((270.0 - 5 * u) - summe) * kPixelProMm);
            if (w < 36.3)
                w = 182;
            worksheet_set_column_pixels(ws, lxw_col_t(q + h + 1), lxw_col_t(q + h + 1), uint32_t(w), nullptr);
        } else
            worksheet_set_column_pixels(ws, lxw_col_t(q + int(h) + u), lxw_col_t(q + int(h) + u),
                                        uint32_t(std::lround(itm.Width_mm.ToDouble() * kPixelProMm)), nullptr);
    }
}

} // namespace

namespace {

// Whether another program has the file open for itself: it cannot be opened for reading and
// writing, another holds a lock on it, or an office suite marks it as open with its lock file.
bool vonAnderemGeoeffnet(const QFileInfo& ziel)
{
    if (QFileInfo::exists(ziel.absoluteDir().filePath(QStringLiteral(".~lock.") + ziel.fileName() + u'#')))
        return true;
    QFile f(ziel.absoluteFilePath());
    if (!f.open(QIODevice::ReadWrite))
        return true;
    const int fd = f.handle();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return true;
    ::flock(fd, LOCK_UN);
    // A record lock of another process (the office suites take one on the open document).
    struct flock satz {};
    satz.l_type = F_WRLCK;
    satz.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &satz) == 0 && satz.l_type != F_UNLCK;
}

} // namespace

void TExportEAGldResultToXLSMgr::StartQuickExport(const TEAGldAuswLinearRowItmList& liste)
{
    const QFileInfo ziel(fFileName);
    if (ziel.exists() && vonAnderemGeoeffnet(ziel))
        throw Exception(QStringLiteral("Die Datei \r\n") + fFileName + QStringLiteral("\r\nkann nicht überschrieben werden!\r\n\r\n")
                        + QStringLiteral("Möglicherweise ist sie bereits in Microsoft Excel geöffnet."));
    // Written beside the target first, so that a failure leaves the old file as it was.
    QTemporaryFile tmp(ziel.absoluteDir().filePath(QStringLiteral(".xlsx-XXXXXX")));
    if (!tmp.open())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fFileName, tmp.errorString()));
    const QString tmpName = tmp.fileName();
    tmp.close();
    const QByteArray pfad = QFile::encodeName(tmpName);
    // The file format's numbers have a point, whatever the user's locale.
    const TCZahlenScope cZahlen;
    lxw_workbook_options opt {};
    opt.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(pfad.constData(), &opt);
    if (!wb)
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fFileName));
    lxw_worksheet* ws = workbook_add_worksheet(wb, kSheet);
    worksheet_set_paper(ws, 9);
    try {
        fuellen(wb, ws, liste);
    } catch (...) {
        workbook_close(wb);
        throw;
    }
    if (const lxw_error e = workbook_close(wb); e != LXW_NO_ERROR)
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fFileName, QString::fromUtf8(lxw_strerror(e))));

    // The previous file becomes the backup; when the old backup stays, the file is replaced.
    if (ziel.exists()) {
        const QString bak = ziel.absoluteDir().filePath(ziel.completeBaseName() + QStringLiteral(".bak"));
        if (!QFile::exists(bak) || QFile::remove(bak))
            QFile::rename(fFileName, bak);
        else
            QFile::remove(fFileName);
    }
    if (!QFile::rename(tmpName, fFileName))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(fFileName));
    tmp.setAutoRemove(false);
}
