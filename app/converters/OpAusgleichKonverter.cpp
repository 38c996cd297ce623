// "RZL OP Ausgleich" and "IGEL OP Ausgleich": the open items of the client brought into line with
// the open-item list of the previous system. For each customer or vendor account with open items
// the clearing dialog opens on a settlement voucher: items the list holds stay open, the others
// are paid in full, list items the account lacks are made as new items; the dialog closes by
// itself when the voucher comes to nothing, else the user finishes it.

#include "app/converters/Konverter.h"
#include "app/converters/RzlTabelle.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"
#include "app/yearendtools/NullOPAusgleich.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

using RzlListe::TRzlTabelle;
using VtlImportConverter::Melden;

struct TAusgleichArt {
    const char* name;
    bool igel;
};

const TAusgleichArt kRzlAusgleich {"RZL OP Ausgleich", false};
const TAusgleichArt kIgelAusgleich {"IGEL OP Ausgleich", true};

class TOPAusgleichKonverter : public TVtlImportConverter_VELTARA_BASE {
public:
    explicit TOPAusgleichKonverter(const TAusgleichArt& art) : fArt(art) { }
    QString GetFriendlyName() const override { return QString::fromLatin1(fArt.name); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("OP-Datei:", "TXT-Datei|*.txt", false); }

    void ConvertFiles() override
    {
        const QString datei = GetInputFileName(0);
        if (datei.isEmpty())
            return;
        if (!QFileInfo(datei).isFile())
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(datei));
        if (!AktBuchungsJahr)
            throw EValidationViolation(QStringLiteral("Es ist kein Buchungsjahr gewählt."));
        einstellungenLesen(datei);
        listeLesen(datei);
        ausgleichen();
        fListe.clear();
        // Nothing is written for the booking import; an importer still takes what an earlier run
        // left in the journal file.
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        if (QFileInfo(journal).isFile())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, datei);
    }

private:
    const TAusgleichArt& fArt;
    TOPInfos fListe;
    bool fEBMode = false;
    TDateTime fNurVorDatum, fOPZDatum;

    void einstellungenLesen(const QString& datei)
    {
        const QDir ordner = QFileInfo(datei).absoluteDir();
        const QString cfg = fArt.igel ? QDir(ordner.absolutePath() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("IGEL.cfg"))
                                      : ordner.filePath(QStringLiteral("RZLImport.cfg"));
        const TDateTime ende = AktBuchungsJahr->LBis_Datum();
        fEBMode = false;
        fNurVorDatum = fOPZDatum = ende;
        if (!QFileInfo(cfg).isFile())
            return;
        TIniFile ini(cfg);
        fEBMode = ini.ReadString(QStringLiteral("Default"), QStringLiteral("EBMode"), QStringLiteral("0")).trimmed() == QLatin1String("1");
        const auto datum = [&](const char* schluessel) {
            const QString t = ini.ReadString(QStringLiteral("Default"), QString::fromLatin1(schluessel), QString()).trimmed();
            QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
            if (!d.isValid())
                d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
            return d.isValid() ? TDateTime::FromDate(d) : ende;
        };
        fNurVorDatum = datum("nurVorDatum");
        fOPZDatum = datum("OPZDatum");
    }

    void listeLesen(const QString& datei)
    {
        fListe.clear();
        TRzlTabelle t(datei, u';');
        for (size_t i = 0; i < t.Anzahl(); ++i) {
            t.Zeile(i);
            const QString text = t("Datum");
            const TDateTime datum = fArt.igel ? t.Datum(text) : t.DatumTTMMJJ(text);
            if (double(datum) > double(fNurVorDatum))
                continue;
            const QString konto = t("Konto"), beleg = t("Beleg");
            const QString key = NullOPAusgleich::Schluessel(konto, datum, beleg);
            auto [it, neu] = fListe.try_emplace(key);
            if (neu) {
                it->second.Datum = datum;
                it->second.Nummer = beleg;
                it->second.Ktonr = konto;
                it->second.Belegart = t("BK");
            }
            it->second.Offen += t.Betrag("Soll") - t.Betrag("Haben");
        }
    }

    void ausgleichen()
    {
        std::vector<int32_t> konten;
        {
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
                const TKontoart art = k.LKontoart_Nr();
                if (art == kaSachkonto || (fArt.igel && art != kaLieferantenkonto))
                    continue;
                if (k.LOP_Header_OP_Konto_offen_nach_Datum())
                    konten.push_back(k.fID);
            }
        }
        TBaseWaehrung heim;
        if (!firmenStamm || !firmenStamm->LWaehrung_Inland())
            throw EValidationViolation(QStringLiteral("Die Heimwährung der Firma fehlt."));
        heim.Assign(firmenStamm->LWaehrung_Inland());
        int ausgeglichen = 0, abgebrochen = 0;
        for (int32_t id : konten) {
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(id);
            k.GetPB()->Curr();
            if (k.GetPB()->status() != 0)
                continue;
            const bool ok = OPAusgleichKontoMitAusgleichsbeleg(k, heim, fOPZDatum, 0, [&](TfmOPAusgleich4& dlg) {
                dlg.OPZusammenfuehrung()->SZEMode(true);
                dlg.cbAutoClose->setChecked(false);
                dlg.cbAutoClose->setEnabled(false);
                dlg.ClassicMode = false;
                dlg.OnNachBerechnung = [this](TfmOPAusgleich4* d) { nachBerechnung(*d); };
            });
            ++(ok ? ausgeglichen : abgebrochen);
            Melden(6, ok ? QStringLiteral("Konto %1: offene Posten ausgeglichen").arg(k.LKtonr().trimmed())
                         : QStringLiteral("Konto %1: Ausgleich abgebrochen, der Ausgleichsbeleg wurde entfernt").arg(k.LKtonr().trimmed()));
        }
        Melden(6, QStringLiteral("%1: %2 Konten ausgeglichen, %3 abgebrochen").arg(GetFriendlyName()).arg(ausgeglichen).arg(abgebrochen));
    }

    // After the dialog built its list: the list's items stay, the others are paid, the list's
    // items the account lacks are made.
    void nachBerechnung(TfmOPAusgleich4& dlg)
    {
        dlg.cbAutoClose->setChecked(false);
        TKonto* konto = dlg.OPZusammenfuehrung()->LKonto();
        if (!konto)
            return;
        const QString ktonr = konto->LKtonr().trimmed();
        const int vorzeichen = konto->LKontoart_Nr() == kaKundenkonto ? -1 : 1;
        // The rows as the dialog built them: paying one may refill the list.
        const auto zeilen = [&dlg] {
            std::vector<TOPBerechnungItem*> r;
            for (int i = 0; i < dlg.lvData->topLevelItemCount(); ++i)
                if (TOPBerechnungItem* item = dlg.ZeilenItem(i))
                    r.push_back(item);
            return r;
        };
        const auto waehlen = [&dlg](TOPBerechnungItem* item) {
            QTreeWidgetItem* z = dlg.ZeileZu(item);
            if (z)
                dlg.lvData->setCurrentItem(z);
            return z != nullptr;
        };
        for (TOPBerechnungItem* item : zeilen()) {
            TOPHeader* op = item->LOPHeader();
            if (!op || double(op->LOP_Datum()) > double(fNurVorDatum) || !waehlen(item))
                continue;
            QString nummer = op->LOP_Nummer().trimmed();
            if (fArt.igel)
                nummer = nummer.left(9);
            const auto it = fListe.find(NullOPAusgleich::Schluessel(ktonr, op->LOP_Datum(), nummer));
            if (it != fListe.end())
                it->second.found = true;
            else
                dlg.miGesamteREchnungohneSkontoClick();
        }
        for (auto& [key, info] : fListe) {
            if (info.found || info.Ktonr != ktonr)
                continue;
            const Currency offen = info.Offen * int64_t(vorzeichen);
            TbetragRec betrag(mandantInland->Waehrung_Primaer(), offen, offen, Currency(), aeNicht);
            dlg.NeuAnlageExt(info.Datum, info.Belegart, info.Nummer, betrag);
        }
        if (fEBMode)
            for (TOPBerechnungItem* item : zeilen()) {
                TOPHeader* op = item->LOPHeader();
                if (!op || double(op->LOP_Datum()) > double(fNurVorDatum) || !op->LBelegart() || op->LBelegart()->LBezeichnung().trimmed() != QLatin1String("EB")
                    || !waehlen(item))
                    continue;
                dlg.miGesamterOffenerBetragClick();
                break;
            }
        if (dlg.nbClose->text() == QLatin1String("&OK"))
            dlg.nbClose->click();
    }
};

} // namespace

namespace Konverter {

void OpAusgleichRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QString::fromLatin1(kRzlAusgleich.name), [] { return std::make_unique<TOPAusgleichKonverter>(kRzlAusgleich); });
    VtlImpCreatorMgr::RegisterImportConverter(QString::fromLatin1(kIgelAusgleich.name), [] { return std::make_unique<TOPAusgleichKonverter>(kIgelAusgleich); });
}

} // namespace Konverter
