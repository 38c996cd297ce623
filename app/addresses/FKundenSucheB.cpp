/*
 * Lists the search rows of accounts, reading name and place through each row's account from its
 * address, and lets a caller pick a customer's account number. KundeWaehlen builds the list as a
 * modal choice, sets its order and starting key and returns the number chosen. Which rows appear
 * is decided by the filter from NurKunden and Anzeigen, the latter using a switch and a callback
 * shared by every instance. For the address dialog, NewRecord tells SetupDetailForm whether to
 * prepare a new address or to load that of the selected row.
 */
#include "app/addresses/FKundenSucheB.h"

#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtWidgets/QMenu>

bool EVAlleKundenAnzeigen = false;

namespace {

// The address of a search row's account: the customer's, else the vendor's.
std::unique_ptr<TRecord> kontoAdresse(TRecord* zeile)
{
    auto* s = dynamic_cast<TKontosuche*>(zeile);
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    if (!k)
        return nullptr;
    // The customer's address goes first: IDs 5 and 17 give 5, IDs 0 and 17 give 17, and with both
    // 0 there is no address.
    const int32_t id = k->fKunde_Adresse_ID != 0 ? k->fKunde_Adresse_ID : k->fLieferant_Adresse_ID;
    return id != 0 ? StammRecordZuID(TBaseAdresse::StaticClass(), id) : nullptr;
}

} // namespace

std::function<bool(int32_t adresseID)>& TfmKundenSucheB::EigenverwaltungGesperrt()
{
    // Handed out by reference so that another module can assign it. As a local static it is built
    // on first use, so even an assignment during program start finds it ready.
    static std::function<bool(int32_t)> f;
    return f;
}

TfmKundenSucheB::TfmKundenSucheB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKundenSucheB"));
    setWindowTitle(QStringLiteral("SuchBegriffe"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKontosuche::StaticClass());
    lvData->AddColumn(QStringLiteral("Suchbegriff"), 160, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nummer"), 55, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    // From here on Ktonr only serves as the columns' field; the handler below replaces the text of
    // columns 2 to 5.
    lvData->AddColumn(QStringLiteral("Name"), 220, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nation"), 44, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 44, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 130, taLeftJustify, QStringLiteral("Ktonr"), dsDataSource);
    // The address columns come from the row's account.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (col < 2)
            return;
        auto* zeile = static_cast<TRecord*>(instance);
        if (col == 2) {
            text = NameDerZeile(zeile);
            return;
        }
        auto r = kontoAdresse(zeile);
        // The pointer is valid only while r lives. The address is fetched anew for each cell, and
        // a row without one gets an empty text.
        auto* a = static_cast<TBaseAdresse*>(r.get());
        text = !a ? QString() : col == 3 ? a->LNation_Code().trimmed() : col == 4 ? a->LPlz().trimmed() : a->LOrt().trimmed();
    });
    lvData->Loaded();
    lvData->setRootIsDecorated(false);
    lvData->setIndentation(0);
    // NurKunden is read each time a row is tested, so it can be set after construction, as
    // KundeWaehlen does. With it set, a row of another record class is hidden too.
    fiStandard->onFilter = [this](TObject*, TObject* instance, bool& displayIf) {
        auto* zeile = dynamic_cast<TRecord*>(instance);
        auto* s = dynamic_cast<TKontosuche*>(zeile);
        displayIf = (!NurKunden || (s && s->fKontoart == 0)) && Anzeigen(zeile);
    };
    dsDataSource->SetFilter(fiStandard);
    resize(700, 420);
}

QString TfmKundenSucheB::NameDerZeile(TRecord* zeile)
{
    auto r = kontoAdresse(zeile);
    auto* a = static_cast<TBaseAdresse*>(r.get());
    if (!a)
        return QString();
    return ConcatWithBlank(ConcatWithBlank(a->LFirmenname_1().trimmed(), a->LFirmenname_2().trimmed()), a->LFirmenname_3().trimmed());
}

bool TfmKundenSucheB::Anzeigen(TRecord* zeile)
{
    // The callback may be unset and calling an empty std::function throws, so it is tested before
    // the call below.
    if (EVAlleKundenAnzeigen || !EigenverwaltungGesperrt())
        return true;
    auto* s = dynamic_cast<TKontosuche*>(zeile);
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    const int32_t adresse = k ? (k->fKunde_Adresse_ID != 0 ? k->fKunde_Adresse_ID : k->fLieferant_Adresse_ID) : 0;
    // A row without account or address stays visible, and the callback is never asked about ID 0.
    return adresse == 0 || !EigenverwaltungGesperrt()(adresse);
}

TFormClass TfmKundenSucheB::GetDetailClass() { return TFormClass::Of<TfmAdresseD>(); }

QString TfmKundenSucheB::KundeWaehlen(const QString& text, QWidget* bei)
{
    std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmKundenSucheB>(), nullptr, bsSelectCombo));
    auto* b = static_cast<TfmKundenSucheB*>(browser.get());
    b->NurKunden = true;
    TKontosuche probe;
    probe.GetPB()->SetStatusFilter({4, 9});
    // The text is first tried as a complete account number: " 10a " is looked up as "10A". If it
    // exists, the list opens in number order on that row, otherwise in match code order from "10A"
    // on.
    probe.SetKeyKtonr(text.trimmed().toUpper(), true);
    probe.GetPB()->Curr();
    int8_t k = 0;
    TKeyBuffer key {};
    if (probe.GetPB()->status() == 0)
        TBaseKontosuche::MakeKeyKtonr(k, key, text.trimmed().toUpper(), true);
    else
        TBaseKontosuche::MakeKeyAlle(k, key, text.trimmed().toUpper(), 0, QString(), 0);
    // MakeKeyKtonr or MakeKeyAlle has set k to the order its key was built for; order and key must
    // be passed on as a pair.
    b->SetKeyNo(k);
    b->SetKeyBuffer(ShortenSelectKey(TKontosuche::StaticClass()->GetTable(), k, key));
    const QRect ort = bei ? QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()) : QRect();
    if (b->ShowModalByKeySelect(ort) != mrOk)
        return QString();
    const auto rec = b->CreateSelectedRec();
    auto* s = dynamic_cast<TKontosuche*>(rec.get());
    // The kind is tested once more on the chosen row, so no vendor or general-ledger number is
    // returned.
    return s && s->fKontoart == 0 ? s->LKtonr().trimmed() : QString();
}

void TfmKundenSucheB::DoNew()
{
    // Set before the base method is called, because SetupDetailForm reads it when the dialog is
    // prepared.
    NewRecord = true;
    TFormCustomBrowse::DoNew();
}

void TfmKundenSucheB::DoChange()
{
    NewRecord = false;
    TFormCustomBrowse::DoChange();
}

void TfmKundenSucheB::DoModel()
{
    NewRecord = false;
    TFormCustomBrowse::DoModel();
}

void TfmKundenSucheB::SetupDetailForm()
{
    auto* d = qobject_cast<TfmAdresseD*>(detailForm());
    if (!d)
        return;
    if (NewRecord) {
        d->fKundeChecked = true;
        return;
    }
    auto* s = dynamic_cast<TKontosuche*>(lvData->GetSelectedRec());
    TKonto* k = s ? s->LKontoWoPB() : nullptr;
    // Without an account the dialog's key is left as it is.
    if (!k)
        return;
    int8_t kn = 0;
    // Writes the key straight into the dialog's buffer and the matching order into kn, which then
    // becomes the dialog's keyNo.
    TBaseAdresse::MakeKeyID(kn, d->keyBuffer, k->fKunde_Adresse_ID);
    d->keyNo = uint8_t(kn);
}

void TfmKundenSucheB::FormShow()
{
    TFormCustomBrowse::FormShow();
    for (QAction* a : {miFilter, miSuchen, miSortierenNach})
        if (a) {
            // Hidden and disabled together, so that neither the menu nor a shortcut reaches the
            // action.
            a->setVisible(false);
            a->setEnabled(false);
        }
}
