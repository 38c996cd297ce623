#include "app/kore/JournalSucheExport.h"

#include "app/banking/FDatumAuswahl.h"
#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/exchange/transfer/ZFTImpExporter.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QRadioButton>

#include <memory>
#include <set>

namespace JournalSucheExport {

namespace {

// The execution-date dialog relabelled. Unlike a bank file's execution date, a re-dating date
// lies in the past as a rule, so the typed date stays as it is; an empty one re-dates nothing.
class TfmExportDatum : public TfmDatumAuswahl {
public:
    explicit TfmExportDatum(QWidget* owner = nullptr) : TfmDatumAuswahl(owner)
    {
        rbDurchfuehrungsArt1->setText(QStringLiteral("Normal"));
        rbDurchfuehrungsArt2->setText(QStringLiteral("Storno"));
        rbDurchfuehrungsArt1->setChecked(true);
    }
    void DoOk() override { TFormBaseDetail::DoOk(); }
    // The dialog asks for a value; it edits no record.
    void Init() override
    {
        TfmDatumAuswahl::Init();
        SetCaption(QStringLiteral("Eingabe"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return TFormBaseDetail::eventFilter(watched, event); }
};

} // namespace

QString Datei() { return ProgExportOrdner + QStringLiteral("jouSuch.txt"); }

bool OPVorBuchungsjahrEnde(int32_t journalHeaderID)
{
    if (!AktBuchungsJahr)
        return true;
    const double ende = AktBuchungsJahr->LBis_Datum().DatePart();
    std::set<int32_t> geprueft;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Header(journalHeaderID);
    std::vector<int32_t> bewegungen;
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == journalHeaderID; kb.GetPB()->Next())
        bewegungen.push_back(kb.fID);
    for (const int32_t kbID : bewegungen) {
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4, 9});
        ob.SetKeyRKonto_Bewegung(kbID);
        std::vector<int32_t> posten;
        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kbID; ob.GetPB()->Next())
            posten.push_back(ob.fOPHeader_ID);
        for (const int32_t op : posten) {
            if (op == 0 || !geprueft.insert(op).second)
                continue;
            TOPHeader h;
            if (OPLiesID(h, op) && h.LLetzteBewegungDatum().DatePart() > ende)
                return false;
        }
    }
    return true;
}

int Exportieren(const std::vector<int32_t>& journalHeaderIDs, bool nurOPVorBJEnde)
{
    std::unique_ptr<TfmExportDatum> f(TFormBase::CreateForm<TfmExportDatum>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    if (f->ShowData(dmChange) != mrOk)
        return 0;
    const TDateTime datum = f->edDatum->GetAsDateTime();
    // The exporters write the day after the stored value.
    const bool mitDatum = datum.DatePart() != 0 && double(datum) != NullDateTime;
    const TZFTExportEinstellung einstellungen(mitDatum ? TDateTime(datum.DatePart() - 1) : TDateTime(NullDateTime),
                                              f->rbDurchfuehrungsArt2->isChecked() ? -1 : 0);
    // One run writes the file anew, so an earlier export's documents are not read in again.
    std::vector<int32_t> koepfe;
    for (const int32_t id : journalHeaderIDs)
        if (!nurOPVorBJEnde || OPVorBuchungsjahrEnde(id))
            koepfe.push_back(id);
    return TBuchungsjahrKopie::ExportBelege(Datei(), koepfe, true);
}

} // namespace JournalSucheExport
