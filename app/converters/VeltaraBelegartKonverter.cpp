// "Veltara Schnittstelle + Belegart": our own interface files like "Veltara Schnittstelle", the
// document type of every booking line translated through the form "Belegart Übersetzung" first.

#include "app/converters/FBelegartUebersetzung.h"
#include "app/converters/Konverter.h"
#include "app/converters/VeltaraDateienKonverter.h"
#include "app/converters/framework/TextDateien.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QFileInfo>

namespace {

class TVtlImportConverter_VELTARA_Belegart : public TVtlImportConverter_VeltaraDateien {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Veltara Schnittstelle + Belegart"); }

protected:
    void BewegungenAnhaengen(const QString& bew) override
    {
        TfmBelegartUebersetzung f(Application().MainForm());
        if (f.ShowModal() != mrOk)
            throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
        const auto paare = TfmBelegartUebersetzung::Paare();
        // A ";"-separated file becomes a tab-separated copy; other lines than J pass unchanged.
        const bool csv = QFileInfo(bew).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
        const QString ziel = GetTmpOutputDir() + QFileInfo(bew).completeBaseName() + QStringLiteral(".txt");
        TVtlTextWriter w(ziel, true);
        TVtlTextReader r(bew);
        QString z;
        while (r.ReadLine(z)) {
            if (!z.startsWith(u'J')) {
                w.WriteLine(z);
                continue;
            }
            TVtlBewImpLine l = csv ? TVtlBewImpLine::FromFelder(CsvTeilen(z, u';', u'"')) : TVtlBewImpLine::FromString(z);
            l.Setze(TVtlBewImpLine::Belegart, TfmBelegartUebersetzung::Uebersetzen(paare, l.Wert(TVtlBewImpLine::Belegart)));
            w.WriteLine(l.AsString());
        }
        w.Close();
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), ziel, bew);
    }
};

} // namespace

namespace Konverter {
void VeltaraBelegartRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Veltara Schnittstelle + Belegart"),
                                              [] { return std::make_unique<TVtlImportConverter_VELTARA_Belegart>(); });
}
} // namespace Konverter
