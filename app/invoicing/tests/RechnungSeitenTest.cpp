// The print rows of customer documents on the invoices' standard form: a page-break line prints
// nothing and puts the lines after it on a page of their own; a break before any line, or right
// after another, separates nothing; one after the last line puts the totals on a page of their
// own. Each document begins with its header on its own page 1, and its totals follow its last line.

#include "app/invoicing/RechnungDruck.h"

#include "datamodel/posting/tests/EAFixture.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/SysFormat.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

#include <algorithm>

namespace {

class RechnungSeiten : public EAFixture {
protected:
    // One line per entry: "-" a page break (as the row menu makes it), else a line of that
    // designation, 1 × 10,00 at 20 %.
    void zeilen(TEAOPHeaderEx& doc, const std::vector<const char*>& z)
    {
        for (const char* t : z) {
            TEAOPBewegungEx& b = doc.AddBewegung();
            b.New();
            TEAOPBewegung& r = b.GetRec();
            r.SEAOPBewegungArt_Nr(oaRechnung);
            r.fPosIndex = doc.NextPosIndex(0);
            if (QByteArray(t) == "-") {
                r.STextZeile_Nr(tzJa);
                r.fZusatztextAusStamm = false;
                r.SZusatzText(AnsiToStr(PlainToRTF(QString::fromLatin1(RechnungDruck::kSeitenwechsel) + QStringLiteral("\r\n"))));
                continue;
            }
            r.fHauptkonto_ID = erloes;
            r.SArtikel_Bez(QString::fromLatin1(t));
            r.fPreisPro = Currency(1);
            r.fMenge = Currency(1);
            b.SetMwstProzent(Currency(20));
            b.SetNetto_Einzelpreis(Currency(10));
        }
        doc.ReNummerieren();
    }
    // The texts of each page of the documents printed on the standard form of list 121, and each
    // page's number within its document.
    static std::vector<std::pair<QStringList, int>> drucken(const std::vector<RechnungDruck::TReZeile>& z)
    {
        const TStandardForm* form = FindStandardForm(RechnungDruck::kListe);
        EXPECT_NE(form, nullptr);
        if (!form)
            return {};
        std::unique_ptr<TPipelineMgr> m = ReadFormBody(ReadFormFile(form->file).body);
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zeilen")));
        EXPECT_NE(p, nullptr);
        if (!p)
            return {};
        RechnungDruck::Fuellen(*p, z);
        TReportEngine e(*m);
        TMemoryDevice mem;
        EXPECT_TRUE(e.Print(mem).ok);
        std::vector<std::pair<QStringList, int>> seiten;
        for (const TReportPage& s : mem.pages) {
            QStringList t;
            for (const auto& c : s.commands)
                if (!c.text.isEmpty())
                    t << c.text;
            seiten.emplace_back(t, s.relativePageNo);
        }
        return seiten;
    }
};

TEST_F(RechnungSeiten, APageBreakLineStartsTheNextPageOfItsDocumentAndPrintsNothing)
{
    struct Fall {
        const char* was;
        std::vector<const char*> zeilen;
        std::vector<std::vector<const char*>> seiten; // the designations on each page of the first document
    };
    const std::vector<Fall> faelle {
        {"one break between two lines", {"Ware A", "-", "Ware B"}, {{"Ware A"}, {"Ware B"}}},
        {"two breaks", {"Ware A", "-", "Ware B", "-", "Ware C"}, {{"Ware A"}, {"Ware B"}, {"Ware C"}}},
        {"a break first, two in a row", {"-", "Ware A", "-", "-", "Ware B"}, {{"Ware A"}, {"Ware B"}}},
        {"a break last", {"Ware A", "-"}, {{"Ware A"}, {}}},
        {"no break", {"Ware A", "Ware B"}, {{"Ware A", "Ware B"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TEAOPHeaderEx erste, zweite;
        belegKopf(erste, QStringLiteral("R-1"));
        zeilen(erste, f.zeilen);
        belegKopf(zweite, QStringLiteral("R-2"));
        zeilen(zweite, {"Ware Z"});
        std::vector<RechnungDruck::TReZeile> z = RechnungDruck::Zeilen(erste, QStringLiteral("1"));
        ASSERT_EQ(z.size(), f.zeilen.size());
        for (size_t i = 0; i < z.size(); ++i) {
            const bool bruch = QByteArray(f.zeilen[i]) == "-";
            EXPECT_EQ(z[i].druckzeile, bruch ? QStringLiteral("0") : QStringLiteral("1")) << i;
            EXPECT_EQ(z[i].text, bruch ? QString() : QString::fromLatin1(f.zeilen[i])) << i;
        }
        for (RechnungDruck::TReZeile& r : RechnungDruck::Zeilen(zweite, QStringLiteral("2")))
            z.push_back(std::move(r));

        const auto seiten = drucken(z);
        ASSERT_EQ(seiten.size(), f.seiten.size() + 1);
        // Each line's net 10,00, its VAT 2,00: the totals of each document apart.
        const int n = int(std::count_if(f.zeilen.begin(), f.zeilen.end(), [](const char* t) { return QByteArray(t) != "-"; }));
        const QString gesamt = FormatCurr(QStringLiteral("#,##0.00"), Currency(12 * n));
        for (size_t s = 0; s < seiten.size(); ++s) {
            const QStringList& t = seiten[s].first;
            const bool zweiteSeite = s == f.seiten.size();
            EXPECT_FALSE(t.join(u'\n').contains(QStringLiteral("Seitenwechsel"))) << s;
            // The header on each document's first page, the totals after its last line.
            EXPECT_EQ(t.contains(QStringLiteral("Rechnung")), s == 0 || zweiteSeite) << s << ": " << t.join(u'|').toStdString();
            EXPECT_EQ(t.contains(QStringLiteral("Gesamtbetrag")), s + 1 == f.seiten.size() || zweiteSeite) << s;
            EXPECT_EQ(seiten[s].second, zweiteSeite ? 1 : int(s) + 1) << s;
            QStringList waren;
            for (const QString& x : t)
                if (x.startsWith(QStringLiteral("Ware ")))
                    waren << x;
            QStringList erwartet;
            if (zweiteSeite)
                erwartet << QStringLiteral("Ware Z");
            else
                for (const char* w : f.seiten[s])
                    erwartet << QString::fromLatin1(w);
            EXPECT_EQ(waren, erwartet) << s;
        }
        if (f.seiten.size() >= 1)
            EXPECT_TRUE(seiten[f.seiten.size() - 1].first.contains(gesamt)) << gesamt.toStdString();
        EXPECT_TRUE(seiten.back().first.contains(FormatCurr(QStringLiteral("#,##0.00"), Currency(12))));
    }
}

} // namespace
