#include "app/bwa/ExportEAGldResultToXLS.h"

#include "app/evaluation/EAGldAuswLinear.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryFile>

#include <xlsxwriter.h>

#include <array>
#include <cmath>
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
    return QStringLiteral("$%1$%2").arg(spaltenName(col)).arg(row + 1);
}

class TSchreiber {
public:
    TSchreiber(lxw_workbook* wb, lxw_worksheet* ws)
        : fWb(wb)
        , fWs(ws)
    {
        fZahl = workbook_add_format(wb);
        format_set_num_format(fZahl, "#,##0.00");
        fText = workbook_add_format(wb);
        format_set_num_format(fText, "@");
    }
    void text(int r, int c, const QString& t, bool alsText = true)
    {
        const QByteArray b = t.toUtf8();
        worksheet_write_string(fWs, lxw_row_t(r), lxw_col_t(c), b.constData(), alsText ? fText : nullptr);
    }
    void zahl(int r, int c, double v) { worksheet_write_number(fWs, lxw_row_t(r), lxw_col_t(c), v, fZahl); }
    void zusammen(int r, int c1, int c2, const QString& t)
    {
        const QByteArray b = t.toUtf8();
        worksheet_merge_range(fWs, lxw_row_t(r), lxw_col_t(c1), lxw_row_t(r), lxw_col_t(c2), b.constData(), fText);
    }
    // A workbook name once; a name the spreadsheet refuses (characters of a matchcode it does not
    // allow in names) is left out.
    void name(const QString& n, const QString& bezug)
    {
        if (fNamen.contains(n.toUpper()))
            return;
        fNamen.insert(n.toUpper());
        const QByteArray a = n.toUtf8(), b = (QStringLiteral("=%1!").arg(QLatin1String(kSheet)) + bezug).toUtf8();
        workbook_define_name(fWb, a.constData(), b.constData());
    }

private:
    lxw_workbook* fWb;
    lxw_worksheet* fWs;
    lxw_format* fZahl = nullptr;
    lxw_format* fText = nullptr;
    QSet<QString> fNamen;
};

void fuellen(lxw_workbook* wb, lxw_worksheet* ws, const TEAGldAuswLinearRowItmList& liste)
{
    TSchreiber s(wb, ws);
    const int q = 0, r0 = 0;
    const TEAGldAuswLinearRowItm* erste = liste.Count() > 0 ? liste.GetItem(0) : nullptr;
    auto& liste_ = const_cast<TEAGldAuswLinearRowItmList&>(liste);

    for (int o = 1; o <= liste.HeaderCount; ++o) {
        int c = q;
        const TEAGldAuswLinearColItmList& kopf = liste_.GetHeader(o);
        for (size_t h = 0; h < kopf.size(); ++h) {
            const bool bez = erste && h < erste->Col.size() && erste->Col[h]->Art == TEAGldAuswLinearColItm::lcBezeichnung;
            if (bez) {
                s.text(r0 + o - 1, c, QString());
                ++c;
            }
            s.text(r0 + o - 1, c, kopf[h]->Text);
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
            if (itm.Art == TEAGldAuswLinearColItm::lcBezeichnung) {
                s.text(d, c, itm.Nummerierung);
                u = 1;
                ++c;
            }
            if (itm.RichText) {
                // The rest of the line is one merged cell holding the text.
                s.zusammen(d, c, c + int(zeile.Col.size()) + 1, itm.Text);
                break;
            }
            if (itm.IstZahl)
                s.zahl(d, c, itm.Wert.ToDouble());
            else
                s.text(d, c, itm.Text);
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

void TExportEAGldResultToXLSMgr::StartQuickExport(const TEAGldAuswLinearRowItmList& liste)
{
    const QFileInfo ziel(fFileName);
    if (ziel.exists() && !ziel.isWritable())
        throw Exception(QStringLiteral("Die Datei \r\n") + fFileName + QStringLiteral("\r\nkann nicht überschrieben werden!\r\n\r\n")
                        + QStringLiteral("Möglicherweise ist sie bereits in Microsoft Excel geöffnet."));
    // Written beside the target first, so that a failure leaves the old file as it was.
    QTemporaryFile tmp(ziel.absoluteDir().filePath(QStringLiteral(".xlsx-XXXXXX")));
    if (!tmp.open())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fFileName, tmp.errorString()));
    const QString tmpName = tmp.fileName();
    tmp.close();
    const QByteArray pfad = QFile::encodeName(tmpName);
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
