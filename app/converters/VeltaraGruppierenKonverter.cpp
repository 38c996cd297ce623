// "Veltara Schnittstelle (Gruppieren)": intermediate files as they are, but booking lines that
// differ only in their amounts (fields 10 to 13) and text (field 15) are merged into one line
// before the import, each journal line's cost lines kept with it.

#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/VeltaraDateienKonverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QFile>

#include <vector>

namespace {

struct TGruppe {
    QString zeile;
    QStringList kore;
};

class TVtlImportConverter_Veltara_Belegart : public TVtlImportConverter_VeltaraDateien {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Veltara Schnittstelle (Gruppieren)"); }

protected:
    void BewegungenAnhaengen(const QString& bew) override { ImporterAnhaengen(QStringLiteral("VTL_BEW"), DoBewConvert(), bew); }

public:
    QString DoBewConvert()
    {
        const QString ein = GetInputFileName(2);
        QString aus = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        std::vector<TGruppe> gruppen;
        QChar sep;
        int aktuell = -1;
        TVtlTextReader r(ein);
        QString z;
        while (r.ReadLine(z)) {
            if (z.trimmed().isEmpty())
                continue;
            if (sep.isNull())
                sep = z.contains(u'\t') ? u'\t' : u';';
            if (z.startsWith(u'J')) {
                aktuell = einordnen(gruppen, z, sep, r);
            } else if (z.startsWith(u'K')) {
                if (aktuell < 0)
                    throw EConvertError(QStringLiteral("%1 Zeile %2: Kostenzeile vor der ersten Buchungszeile").arg(ein).arg(r.Zeile()));
                gruppen[size_t(aktuell)].kore << z;
            }
        }
        {
            TVtlTextWriter w(aus, true);
            for (const TGruppe& g : gruppen) {
                w.WriteLine(g.zeile);
                // A journal line without cost lines is followed by an empty line.
                w.WriteLine(g.kore.join(QStringLiteral("\r\n")));
            }
            w.Close();
        }
        if (sep == u';') {
            const QString csv = GetTmpOutputDir() + QStringLiteral("Journal.csv");
            QFile::remove(csv);
            if (!QFile::rename(aus, csv))
                throw EInOutError(QStringLiteral("Die Datei %1 kann nicht nach %2 umbenannt werden").arg(aus, csv));
            aus = csv;
        }
        return aus;
    }

private:
    // The index of the kept line N merges into, or of N added at the end. The walk goes back
    // only over lines with the same fields 2 to 4.
    static int einordnen(std::vector<TGruppe>& gruppen, const QString& zeile, QChar sep, const TVtlTextReader& r)
    {
        const QStringList n = CsvTeilen(zeile, sep, u'"');
        for (int i = int(gruppen.size()) - 1; i >= 0; --i) {
            QStringList l = CsvTeilen(gruppen[size_t(i)].zeile, sep, u'"');
            QStringList a = l, b = n;
            const auto betrag = [&](const QStringList& f, int nr) {
                Currency c;
                const QString t = f.value(nr - 1);
                if (!DezimalKommaBetrag(t, c))
                    throw EConvertError(QStringLiteral("%1 Zeile %2: Feld %3: \"%4\" ist kein gültiger Betrag").arg(r.Datei()).arg(r.Zeile()).arg(nr).arg(t));
                return c;
            };
            for (int nr : {10, 11, 12, 13, 15}) {
                if (nr - 1 < a.size())
                    a[nr - 1].clear();
                if (nr - 1 < b.size())
                    b[nr - 1].clear();
            }
            if (a == b) {
                for (int nr = 10; nr <= 13; ++nr)
                    if (nr - 1 < l.size())
                        l[nr - 1] = TVtlImportBaseLine::BetragText(betrag(l, nr) + betrag(n, nr));
                const QString text = n.value(14);
                if (l.size() > 14 && !l[14].contains(text))
                    l[14] += QStringLiteral(", ") + text;
                for (QString& f : l)
                    if (f.contains(sep))
                        f = u'"' + f + u'"';
                gruppen[size_t(i)].zeile = l.join(sep);
                return i;
            }
            if (l.mid(1, 3) != n.mid(1, 3))
                break;
        }
        gruppen.push_back({zeile, {}});
        return int(gruppen.size()) - 1;
    }
};

} // namespace

namespace Konverter {
QString VeltaraGruppieren(const QString& journal, const QString& tmpOrdner)
{
    TVtlImportConverter_Veltara_Belegart g;
    g.SetTmpOutputDir(tmpOrdner);
    g.SetInputFileName(2, journal);
    return g.DoBewConvert();
}

void VeltaraGruppierenRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Veltara Schnittstelle (Gruppieren)"),
                                              [] { return std::make_unique<TVtlImportConverter_Veltara_Belegart>(); });
}
} // namespace Konverter
