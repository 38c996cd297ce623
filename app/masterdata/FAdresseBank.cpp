/*
 * Lists the bank accounts of one address and edits a single one of them. In the detail, nation,
 * connection kind, entry kind and account text influence each other, so a handler for one often
 * sets the others and refreshes the display. While fLaden is above 0 a record is being loaded, and
 * the handlers must neither put in defaults nor mark the data as changed. Leaving an IBAN derives
 * the sort code and from it the bank, and vorRestore carries the unbound controls over. The browse
 * hands its copy of the address to the details it creates, so SetfuerAdresse has to come first.
 */
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/BelegarchivRelation.h"

#include "app/masterdata/FBank.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// The index of an entry is cast to TBankkontoeingabeart and stored in the record, so the order
// must follow the values of that enum. Sorting or inserting entries would change the meaning of
// stored accounts.
const char* const kEingabearten[] = {"Kontonummer:", "IBAN:", "Bank Code:"};

// Countries of the SEPA area outside the EU that take IBANs.
bool abSepaLand(const TBaseNation& n)
{
    static const QStringList sepa = {QStringLiteral("IS"), QStringLiteral("LI"), QStringLiteral("NO"), QStringLiteral("MC"),
                                     QStringLiteral("PM"), QStringLiteral("SM")};
    return n.fEU_Land || n.LInterne_Zuordnung_Nr() == lrSchweiz || sepa.contains(n.LISO_Code().trimmed().toUpper());
}

// The result points into halter and lives only as long as the caller keeps it. halter holds a
// record even when the lookup fails, so callers must test the returned pointer, not halter.
TBaseKunde* abKunde(int32_t adresseID, std::unique_ptr<TBaseKunde>& halter)
{
    halter = std::make_unique<TBaseKunde>();
    halter->GetPB()->SetStatusFilter({4});
    halter->SetKeyAdresseID(adresseID);
    halter->GetPB()->Get(5);
    return halter->GetPB()->status() == 0 ? halter.get() : nullptr;
}

TBaseLieferant* abLieferant(int32_t adresseID, std::unique_ptr<TBaseLieferant>& halter)
{
    halter = std::make_unique<TBaseLieferant>();
    halter->GetPB()->SetStatusFilter({4});
    halter->SetKeyAdresseID(adresseID);
    halter->GetPB()->Get(5);
    return halter->GetPB()->status() == 0 ? halter.get() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- detail

TfmAdresseBankD::TfmAdresseBankD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAdresseBankD"));
    setWindowTitle(QStringLiteral("Bankverbindung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresseBank::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    // An empty nation field takes the code of mandantInland's nation before it is resolved; text
    // that was typed is left alone.
    edNation->vorAufloesen = [this] {
        const auto* n = mandantInland ? mandantInland->Nation() : nullptr;
        if (edNation->edit->text().trimmed().isEmpty() && n)
            edNation->edit->setText(n->Code.trimmed());
    };
    edNation->nachAenderung = [this] { NationGeaendert(); };
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 5);
    edCode->SetDecimalLen(0);
    edCode->setMaximumWidth(80);
    auto* kv = new QWidget(pnClient);
    auto* kvl = new QHBoxLayout(kv);
    kvl->setContentsMargins(0, 0, 0, 0);
    auto* grKv = new QButtonGroup(this);
    auto radio = [this](QWidget* parent, QLayout* l, const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, parent);
        r->setObjectName(QString::fromLatin1(name));
        l->addWidget(r);
        return r;
    };
    rbBlz = radio(kv, kvl, "rbBlz", QStringLiteral("B&lz"));
    rbBIC = radio(kv, kvl, "rbBIC", QStringLiteral("B&IC"));
    rbCode = radio(kv, kvl, "rbCode", QStringLiteral("C&ode"));
    kvl->addStretch(1);
    for (QRadioButton* r : {rbBlz, rbBIC, rbCode})
        grKv->addButton(r);
    f->addRow(QString(), kv);
    // clicked comes from the user only, not from setChecked. Code that checks one of these buttons
    // therefore has to call KontoverbindungGewaehlt itself, as nachAnzeige and NationGeaendert do.
    connect(rbBlz, &QRadioButton::clicked, this, [this] { KontoverbindungGewaehlt(kvBlz); });
    connect(rbBIC, &QRadioButton::clicked, this, [this] { KontoverbindungGewaehlt(kvSwift); });
    connect(rbCode, &QRadioButton::clicked, this, [this] { KontoverbindungGewaehlt(kvCode); });
    // The bank is named by its sort code, BIC or code, as the connection kind says.
    TStammVerweis::TDef bank {TBank::StaticClass(), [] { return TFormClass::Of<TfmBankB>(); },
                              [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                  // The nation code is part of each of the three keys, so a sort
                                  // code is looked up within its country. In the default case text
                                  // that is no number becomes code 0, because toInt gives 0 on
                                  // failure.
                                  const QString nation = Nation() ? Nation()->LCode() : QString();
                                  switch (Rec()->LKontoverbindung_Nr()) {
                                  case kvBlz: TBaseBank::MakeKeyBankleitzahl(k, key, nation, t, QString(), QString(), 0); break;
                                  case kvSwift: TBaseBank::MakeKeySwiftcode(k, key, nation, t, QString(), 0); break;
                                  default: TBaseBank::MakeKeyCode(k, key, nation, t.toInt()); break;
                                  }
                              },
                              [this](TRecord* r) {
                                  auto* b = static_cast<TBaseBank*>(r);
                                  switch (Rec()->LKontoverbindung_Nr()) {
                                  case kvBlz: return b->LBlz();
                                  case kvSwift: return b->LSwiftcode();
                                  default: return QString::number(b->fCode);
                                  }
                              },
                              {}};
    edBank = new TStammVerweis(this, f, "edBank", QStringLiteral("&Bank (BIC):"), "Bank_ID", bank, 15);
    // Runs before the typed text is looked up, so that edBankExit can first create a bank for an
    // unknown BIC and the lookup then finds it.
    edBank->vorAufloesen = [this] { edBankExit(); };
    // A chosen bank brings its own nation along, so the account's nation follows the bank. Without
    // a bank the nation stays and only the address box is emptied.
    edBank->nachAenderung = [this] {
        if (auto* b = static_cast<TBaseBank*>(edBank->Record()))
            edNation->Setzen(StammRecordZuID(TNation::StaticClass(), b->fNation_ID));
        BankAnzeigen();
    };
    auto* konto = new QWidget(pnClient);
    auto* kl = new QHBoxLayout(konto);
    kl->setContentsMargins(0, 0, 0, 0);
    cbEingabeart = new QComboBox(konto);
    cbEingabeart->setObjectName(QStringLiteral("cbEingabeart"));
    for (const char* t : kEingabearten)
        cbEingabeart->addItem(QString::fromUtf8(t));
    {
        // StammTextFeld adds a labelled row to a form layout, but this edit has to sit beside the
        // combo box. A temporary layout takes the row, the label is deleted, and the edit moves to
        // konto once the block has ended the layout.
        QFormLayout tmp;
        edBankkonto = StammTextFeld<TMkEdit>(this, &tmp, "Bankkonto", "edBankkonto", "", 35, true);
        delete tmp.labelForField(edBankkonto);
    }
    edBankkonto->setParent(konto);
    kl->addWidget(cbEingabeart);
    kl->addWidget(edBankkonto, 1);
    f->addRow(QString(), konto);
    // activated reports only a choice by the user. Where code sets the index, it has to refresh
    // the visibility and the IBAN display itself.
    connect(cbEingabeart, &QComboBox::activated, this, [this] { EingabeartGewaehlt(); });
    edBankkonto->installEventFilter(this);
    // textChanged also fires for setText. Without the test, filling the edit during a load would
    // run IBANAnzeigen, which writes the combo box's previous entry kind into the record before
    // nachAnzeige has read the stored one.
    connect(edBankkonto, &QLineEdit::textChanged, this, [this] {
        if (fLaden > 0)
            return;
        IBANAnzeigen();
        IBANPruefungAnzeigen();
    });
    connect(edBankkonto, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { edBankkontoExit(); }); });
    lbIBANPruefung = new QLabel(pnClient);
    lbIBANPruefung->setObjectName(QStringLiteral("lbIBANPruefung"));
    f->addRow(QString(), lbIBANPruefung);
    edIBANGruppiert = new TMkEdit(pnClient);
    edIBANGruppiert->setObjectName(QStringLiteral("edIBANGruppiert"));
    edIBANGruppiert->setReadOnly(true);
    edIBANGruppiert->setFocusPolicy(Qt::NoFocus);
    nbIBANErrechnen = new QPushButton(QStringLiteral("IBAN errechnen"), pnClient);
    nbIBANErrechnen->setObjectName(QStringLiteral("nbIBANErrechnen"));
    auto* iban = new QWidget(pnClient);
    auto* il = new QHBoxLayout(iban);
    il->setContentsMargins(0, 0, 0, 0);
    edIBANGruppiert->setParent(iban);
    nbIBANErrechnen->setParent(iban);
    il->addWidget(edIBANGruppiert, 1);
    il->addWidget(nbIBANErrechnen);
    f->addRow(QStringLiteral("IBAN:"), iban);
    connect(nbIBANErrechnen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbIBANErrechnenClick(); }); });
    edClearing = StammTextFeld<TMkEdit>(this, f, "KtonrBeiClearingStel", "edClearing", "Ktonr bei Clearingstelle:", 30);
    lbClearing = qobject_cast<QLabel*>(f->labelForField(edClearing));
    auto* us = new QWidget(pnClient);
    auto* ul = new QHBoxLayout(us);
    ul->setContentsMargins(0, 0, 0, 0);
    auto* grUs = new QButtonGroup(this);
    rbACH = radio(us, ul, "rbACH", QStringLiteral("ACH"));
    rbWIRE = radio(us, ul, "rbWIRE", QStringLiteral("WIRE"));
    rbALL = radio(us, ul, "rbALL", QStringLiteral("ALL"));
    ul->addStretch(1);
    // These buttons are bound to no field: vorRestore turns the choice into the text of edBIK. A
    // click must therefore mark the data as changed by hand.
    for (QRadioButton* r : {rbACH, rbWIRE, rbALL}) {
        grUs->addButton(r);
        connect(r, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    }
    f->addRow(QString(), us);
    edBIK = StammTextFeld<TMkEdit>(this, f, "BIK_Code", "edBIK", "BIK Code:", 20);
    lbBIK = qobject_cast<QLabel*>(f->labelForField(edBIK));
    gbBankadresse = new QGroupBox(QStringLiteral("Bankadresse"), pnClient);
    gbBankadresse->setObjectName(QStringLiteral("gbBankadresse"));
    lbBankadresse = new QLabel(gbBankadresse);
    lbBankadresse->setObjectName(QStringLiteral("lbBankadresse"));
    (new QVBoxLayout(gbBankadresse))->addWidget(lbBankadresse);
    f->addRow(gbBankadresse);
    pnSEPA = new QGroupBox(QStringLiteral("SEPA Lastschrift:"), pnClient);
    pnSEPA->setObjectName(QStringLiteral("pnSEPA"));
    auto* sl = new QFormLayout(pnSEPA);
    edMandatDatum = new TMkDateEditEx(pnSEPA);
    edMandatDatum->setObjectName(QStringLiteral("edMandatDatum"));
    edMandatDatum->SetEmptyDate(true);
    edMandatDatum->Data()->SetDataSource(dsDataSource);
    edMandatDatum->Data()->SetFieldName(QStringLiteral("SEPA_MandatDatum"));
    sl->addRow(QStringLiteral("Mandat Datum:"), edMandatDatum);
    edMandatReferenz = new TMkEdit(pnSEPA);
    edMandatReferenz->setObjectName(QStringLiteral("edMandatReferenz"));
    edMandatReferenz->setMaxLength(35);
    edMandatReferenz->Data()->SetDataSource(dsDataSource);
    edMandatReferenz->Data()->SetFieldName(QStringLiteral("SEPA_Mandatsreferenz"));
    StammGross(edMandatReferenz);
    sl->addRow(QStringLiteral("Mandat Referenznummer:"), edMandatReferenz);
    f->addRow(pnSEPA);
    cbAvisoDruck = new TMkCheckBox(QStringLiteral("autom. Überweisungs-/Bankeinzugsmitteilung drucken"), pnClient);
    cbAvisoDruck->setObjectName(QStringLiteral("cbAvisoDruck"));
    cbAvisoDruck->Data()->SetDataSource(dsDataSource);
    cbAvisoDruck->Data()->SetFieldName(QStringLiteral("Aviso_Druck"));
    f->addRow(QString(), cbAvisoDruck);
    f->addRow(QString(), BelegarchivButton(this));
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmAdresseBankD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmAdresseBankD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmAdresseBankD::vorRestore);
    activeControls->activeAtNew = edNation->edit;
    activeControls->activeAtChange = edBankkonto;
    resize(560, 640);
}

TBaseAdresseBank* TfmAdresseBankD::Rec() const { return static_cast<TBaseAdresseBank*>(dsDataSource->GetDataRec()); }
TBaseNation* TfmAdresseBankD::Nation() const { return static_cast<TBaseNation*>(edNation->Record()); }

// Without an address the answer is no. Otherwise the customer is looked up anew on each call, and
// the record in k is dropped on return.
bool TfmAdresseBankD::IstKunde() const
{
    std::unique_ptr<TBaseKunde> k;
    return fAdresse && abKunde(fAdresse->fID, k);
}

void TfmAdresseBankD::SetfuerAdresse(const TBaseAdresse* adresse)
{
    // The form keeps its own copy, so the caller's address need not outlive it. A null address
    // clears the copy and leaves the caption as it is.
    fAdresse.reset(adresse ? static_cast<TBaseAdresse*>(const_cast<TBaseAdresse*>(adresse)->CreateCopy()) : nullptr);
    if (!fAdresse)
        return;
    std::unique_ptr<TBaseKunde> k;
    std::unique_ptr<TBaseLieferant> l;
    QString nummern;
    if (TBaseKunde* ku = abKunde(fAdresse->fID, k))
        nummern = ku->LKtonr().trimmed();
    // For customer 10001 who is also vendor 70001 the caption shows 10001/70001. For a vendor
    // alone the text starts with a blank, which the trimming below removes.
    if (TBaseLieferant* li = abLieferant(fAdresse->fID, l))
        nummern += (nummern.isEmpty() ? QStringLiteral(" ") : QStringLiteral("/")) + li->LKtonr().trimmed();
    SetSaveCaption(QStringLiteral("Bankverbindung für ") + nummern.trimmed() + QStringLiteral(": ") + fAdresse->LMatchcode().trimmed());
    SetCaption(saveCaption());
}

void TfmAdresseBankD::nachInit(QObject*)
{
    TBaseAdresseBank* r = Rec();
    if (fAdresse) {
        r->fNation_ID = fAdresse->fNation_ID;
        r->fAdresse_ID = fAdresse->fID;
        // Searches from the largest possible code of this address. The record found counts only
        // when it belongs to the same address, as the search may end on another one. After a last
        // code of 3 the new account gets 4, and the first account of an address gets 1.
        TBaseAdresseBank letzte;
        letzte.GetPB()->SetStatusFilter({4, 9});
        letzte.SetKeyCode(fAdresse->fID, INT32_MAX);
        letzte.GetPB()->Get(11);
        r->fCode = letzte.GetPB()->status() == 0 && letzte.fAdresse_ID == fAdresse->fID ? letzte.fCode + 1 : 1;
    }
    r->SKontoverbindung_Nr(kvSwift);
    r->SBankkontoeingabeart_Nr(beIBAN);
}

void TfmAdresseBankD::DoLoad()
{
    // A counter rather than a flag, so that raises may nest and loading ends only with the
    // outermost one. Ende lowers it on every way out, including an exception.
    ++fLaden;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {fLaden};
    TFormCustomMerkmalDetail::DoLoad();
    // Keeps the IBAN as loaded so that Save can tell an edited one from an untouched one. Any
    // other entry kind leaves it empty, so an account switched to IBAN is checked.
    fIBANGelesen = Rec()->LBankkontoeingabeart_Nr() == beIBAN ? Rec()->LBankkonto().trimmed() : QString();
}

void TfmAdresseBankD::nachAnzeige(QObject* sender)
{
    ++fLaden;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {fLaden};
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    edNation->Anzeigen();
    TBaseAdresseBank* r = Rec();
    (r->LKontoverbindung_Nr() == kvBlz ? rbBlz : r->LKontoverbindung_Nr() == kvSwift ? rbBIC : rbCode)->setChecked(true);
    // Has to come before KontoverbindungGewaehlt, because that reaches IBANAnzeigen, which writes
    // the combo box's index back into the record. A stored number outside 0 to 2 is clamped, since
    // the list has three entries.
    cbEingabeart->setCurrentIndex(std::clamp(int(r->LBankkontoeingabeart_Nr()), 0, 2));
    KontoverbindungGewaehlt(r->LKontoverbindung_Nr());
    edBank->Anzeigen();
    BankAnzeigen();
    // A BIK code other than ACH or WIRE, the empty one included, shows as ALL.
    const QString bik = r->LBIK_Code().trimmed();
    (bik == QLatin1String("ACH") ? rbACH : bik == QLatin1String("WIRE") ? rbWIRE : rbALL)->setChecked(true);
    // During a load this settles only which fields the nation shows; the return at its middle
    // keeps the stored account and connection from being replaced by defaults.
    NationGeaendert();
    Sichtbarkeit();
    IBANAnzeigen();
    IBANPruefungAnzeigen();
}

void TfmAdresseBankD::vorRestore(QObject*)
{
    edNation->Schreiben();
    edBank->Schreiben();
    TBaseAdresseBank* r = Rec();
    // A combo box without a selection has index -1, which is stored as 0.
    r->SBankkontoeingabeart_Nr(TBankkontoeingabeart(std::max(0, cbEingabeart->currentIndex())));
    // Only for the US do the buttons decide the BIK code, with ALL written as empty text; for
    // other nations the typed text stays. edBIK is bound to BIK_Code, so the edit gets the value
    // and not the record.
    if (Nation() && Nation()->LISO_Code().trimmed().toUpper() == QLatin1String("US"))
        edBIK->setText(rbACH->isChecked() ? QStringLiteral("ACH") : rbWIRE->isChecked() ? QStringLiteral("WIRE") : QString());
}

void TfmAdresseBankD::NationGeaendert()
{
    edNation->Schreiben();
    TBaseNation* n = Nation();
    const QString iso = n ? n->LISO_Code().trimmed().toUpper() : QString();
    lbClearing->setVisible(iso == QLatin1String("RU") || iso == QLatin1String("US"));
    edClearing->setVisible(lbClearing->isVisible());
    lbClearing->setText(iso == QLatin1String("US") ? QStringLiteral("Routing No:") : QStringLiteral("Ktonr bei Clearingstelle:"));
    for (QRadioButton* r : {rbACH, rbWIRE, rbALL})
        r->setVisible(iso == QLatin1String("US"));
    lbBIK->setVisible(iso == QLatin1String("RU"));
    edBIK->setVisible(lbBIK->isVisible());
    // What follows are defaults for a nation the user has just picked. A load, or a field without
    // a nation, must not reach them.
    if (fLaden > 0 || !n)
        return;
    // Outside the SEPA area the account goes by sort code, and KontoverbindungGewaehlt then
    // switches the entry kind to a plain account number. The button is checked first because
    // Sichtbarkeit reads the buttons, not the record.
    if (!abSepaLand(*n)) {
        rbBlz->setChecked(true);
        KontoverbindungGewaehlt(kvBlz);
        return;
    }
    // The account of a SEPA country starts as an IBAN of that country.
    if (edBankkonto->text().trimmed().size() <= 2) {
        // Only text of at most two characters is replaced, that is an empty field or a bare
        // country prefix: DE becomes AT, while DE89 stays. The property set next makes eventFilter
        // put the caret behind the prefix when the field gets the focus.
        edBankkonto->setText(n->LISO_Code().trimmed().toUpper());
        edBankkonto->setProperty("caretAmEnde", true);
    }
    rbBIC->setChecked(true);
    KontoverbindungGewaehlt(kvSwift);
}

void TfmAdresseBankD::KontoverbindungGewaehlt(TKontoverbindung kv)
{
    Rec()->SKontoverbindung_Nr(kv);
    // Indexed by the numeric value of the connection kind, so the order of the texts must follow
    // TKontoverbindung.
    const char* text[] = {"&Bank (Blz):", "&Bank (BIC):", "&Bank (Code):"};
    edBank->label->setText(QString::fromLatin1(text[std::clamp(int(kv), 0, 2)]));
    if (fLaden == 0) {
        SetDirtyData(true);
        const bool us = Nation() && Nation()->LISO_Code().trimmed().toUpper() == QLatin1String("US");
        // A sort code goes with an account number and a BIC with an IBAN. US accounts have no
        // IBAN, so there a BIC leaves the entry kind as chosen, as does the connection by code for
        // every nation.
        if (kv == kvBlz)
            cbEingabeart->setCurrentIndex(beKontonummer);
        else if (kv == kvSwift && !us)
            cbEingabeart->setCurrentIndex(beIBAN);
        // Shows the same bank in its new form, as sort code, BIC or code. It must come after the
        // kind has been written to the record, because the display function of edBank reads it
        // from there.
        edBank->Anzeigen();
    }
    Sichtbarkeit();
    IBANAnzeigen();
    if (cbEingabeart->currentIndex() == beIBAN) {
        IBANPruefungAnzeigen();
        if (fLaden == 0)
            edBankkonto->setText(edBankkonto->text().remove(u' '));
    } else {
        lbIBANPruefung->setVisible(false);
    }
}

void TfmAdresseBankD::EingabeartGewaehlt()
{
    if (fLaden > 0)
        return;
    Rec()->SBankkontoeingabeart_Nr(TBankkontoeingabeart(std::max(0, cbEingabeart->currentIndex())));
    SetDirtyData(true);
    Sichtbarkeit();
    IBANAnzeigen();
    IBANPruefungAnzeigen();
}

// Decides from the controls, not from the record, so callers must set the radio button and the
// combo box first. The mandate box needs all three: a customer, an IBAN and the connection by BIC.
// The button for computing an IBAN appears only while an account number is entered.
void TfmAdresseBankD::Sichtbarkeit()
{
    pnSEPA->setVisible(IstKunde() && cbEingabeart->currentIndex() == beIBAN && rbBIC->isChecked());
    nbIBANErrechnen->setVisible(cbEingabeart->currentIndex() == beKontonummer);
}

void TfmAdresseBankD::IBANAnzeigen()
{
    TBaseAdresseBank* r = Rec();
    // The record is brought in line with the controls first, because LIBANGruppiert formats the
    // record's account and not the text of the edit. This display method thus changes the record,
    // and the controls must be complete when it runs.
    r->SBankkonto(edBankkonto->text());
    r->SBankkontoeingabeart_Nr(TBankkontoeingabeart(std::max(0, cbEingabeart->currentIndex())));
    const bool iban = cbEingabeart->currentIndex() == beIBAN;
    const QString rein = edBankkonto->text().remove(u' ').toUpper();
    // The cast holds because the constructor gives the data source TAdresseBank as its record
    // class.
    edIBANGruppiert->setText(iban ? static_cast<TAdresseBank*>(r)->LIBANGruppiert() : QString());
    const bool ok = iban && !rein.isEmpty() && CheckIBAN(rein);
    QPalette p = edIBANGruppiert->palette();
    p.setColor(QPalette::Text, ok ? QColor(Qt::darkGreen) : QColor(Qt::red));
    edIBANGruppiert->setPalette(p);
}

void TfmAdresseBankD::IBANPruefungAnzeigen()
{
    const QString t = edBankkonto->text().remove(u' ');
    if (cbEingabeart->currentIndex() != beIBAN || t.isEmpty()) {
        lbIBANPruefung->setVisible(false);
        return;
    }
    // The texts stand in the order of TIBANCheckResult, whose value is the index; a value beyond
    // the list is clamped to its ends.
    static const char* const texte[] = {"IBAN gültig", "IBAN zu kurz", "IBAN zu lang", "IBAN ungültig", "IBAN enthält ungültige Zeichen"};
    const TIBANCheckResult r = ValidateIBAN(t);
    lbIBANPruefung->setText(QString::fromUtf8(texte[std::clamp(int(r), 0, 4)]));
    lbIBANPruefung->setAutoFillBackground(r != ibanOk);
    QPalette p = lbIBANPruefung->palette();
    p.setColor(QPalette::Window, r == ibanOk ? palette().color(QPalette::Window) : palette().color(QPalette::Highlight));
    p.setColor(QPalette::WindowText, r == ibanOk ? palette().color(QPalette::WindowText) : palette().color(QPalette::HighlightedText));
    lbIBANPruefung->setPalette(p);
    lbIBANPruefung->setVisible(true);
}

void TfmAdresseBankD::BankAnzeigen()
{
    auto* b = static_cast<TBaseBank*>(edBank->Record());
    // Without a bank the box is emptied. Parts without text are not skipped, so a bank without a
    // second name shows a blank line there.
    lbBankadresse->setText(b ? QStringList {b->LBezeichnung_1().trimmed(), b->LBezeichnung_2().trimmed(), b->LStrasse().trimmed(),
                                            b->LNation_Code().trimmed() + u' ' + b->LPlz().trimmed() + u' ' + b->LOrt().trimmed()}
                                   .join(u'\n')
                             : QString());
}

// An IBAN starts with two country letters and two check digits, so the sort code begins at index
// 4, with 5 digits in Austria and 8 in Germany. DE89370400440532013000 gives 37040044. The nation
// field decides, not the prefix of the IBAN, and half-typed text gives a shortened or empty
// result. Other nations give none.
QString TfmAdresseBankD::BlzAusIBAN() const
{
    TBaseNation* n = Nation();
    if (!n || cbEingabeart->currentIndex() != beIBAN)
        return QString();
    const QString t = edBankkonto->text().remove(u' ');
    if (n->LInterne_Zuordnung_Nr() == lrOesterreich)
        return t.mid(4, 5);
    if (n->LInterne_Zuordnung_Nr() == lrDeutschland)
        return t.mid(4, 8);
    return QString();
}

std::unique_ptr<TRecord> TfmAdresseBankD::BankZuBlz(const QString& blz) const
{
    TBaseNation* n = Nation();
    if (!n || blz.isEmpty())
        return nullptr;
    auto b = std::make_unique<TBank>();
    b->GetPB()->SetStatusFilter({9});
    b->SetKeyBankleitzahl(n->LCode(), blz, QString(), QString(), 0);
    // Several banks may share a sort code; the first one with a BIC wins, since a bank without one
    // is of no use for a connection by BIC. The records come in key order, so the first with
    // another nation or sort code ends the search. The caller owns the record returned.
    for (b->GetPB()->Get(9); b->GetPB()->status() == 0; b->GetPB()->Next()) {
        if (b->LNation_Code().trimmed() != n->LCode().trimmed() || b->LBlz().trimmed() != blz)
            break;
        if (!b->LSwiftcode().trimmed().isEmpty())
            return b;
    }
    return nullptr;
}

bool TfmAdresseBankD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edBankkonto && event->type() == QEvent::FocusIn) {
        edBankkontoEnter();
        if (edBankkonto->property("caretAmEnde").toBool()) {
            edBankkonto->setProperty("caretAmEnde", false);
            // Queued because the line edit handles the focus event only after this filter and may
            // select its text then. A direct call would be overridden, and the next key would
            // replace the prefix.
            QMetaObject::invokeMethod(edBankkonto, [e = edBankkonto] { e->end(false); }, Qt::QueuedConnection);
        }
    }
    return TFormCustomMerkmalDetail::eventFilter(watched, event);
}

// Remembers the sort code on entry, so that edBankkontoExit can tell whether the bank part of the
// IBAN has changed.
void TfmAdresseBankD::edBankkontoEnter() { fBlzBeimEintritt = BlzAusIBAN(); }

void TfmAdresseBankD::edBankkontoExit()
{
    // The bank is derived only for an IBAN with a connection by BIC; otherwise the bank the user
    // entered stays untouched.
    if (!Nation() || cbEingabeart->currentIndex() != beIBAN || !rbBIC->isChecked())
        return;
    edBankkonto->setText(edBankkonto->text().remove(u' '));
    const QString blz = BlzAusIBAN();
    bool gefunden = false;
    // Only a changed sort code replaces the bank, so a bank picked by hand survives a mere visit
    // to the field. The old bank is removed before the search, because it no longer fits the
    // account even when no new one is found.
    if (blz != fBlzBeimEintritt && !blz.isEmpty()) {
        edBank->Setzen(nullptr);
        if (auto b = BankZuBlz(blz)) {
            edBank->Setzen(std::move(b));
            gefunden = true;
        }
    }
    // More than seven characters are required, so a bare country prefix or the start of an IBAN
    // does not get a bank assigned.
    if (!gefunden && !edBank->Record() && edBankkonto->text().size() > 7) {
        // No bank of the directory fits: the nation's bank without BIC stands for it.
        edBank->edit->setText(QStringLiteral("OHNE"));
        edBank->Aufloesen(true);
    }
    // Another search for a sort code that is unchanged since entry while there is still no bank.
    if (!blz.isEmpty() && !edBank->Record())
        if (auto b = BankZuBlz(blz))
            edBank->Setzen(std::move(b));
    fBlzBeimEintritt = blz;
    BankAnzeigen();
}

void TfmAdresseBankD::edBankExit()
{
    TBaseNation* n = Nation();
    if (!n || !rbBIC->isChecked())
        return;
    QString bic = edBank->edit->text().trimmed().toUpper().remove(u' ');
    // An empty field stands for the nation's bank without BIC, which carries the text OHNE in
    // place of one.
    if (bic.isEmpty())
        bic = QStringLiteral("OHNE");
    bool neu = false;
    const int32_t code = TBank::SucheBankCodeEx(kvSwift, n->LCode(), QString(), QString(), QString(), bic, -1, neu);
    // The bank exists already. The edit takes the BIC as it is stored, so that the lookup that
    // follows builds its key from the stored form; if the record cannot be read, the typed BIC
    // stays.
    if (code > 0 && !neu) {
        TBank b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyCode(n->LCode(), code);
        b.GetPB()->Get(5);
        edBank->edit->setText(b.GetPB()->status() == 0 ? b.LSwiftcode().trimmed() : bic);
        return;
    }
    // The OHNE bank is created without a question. For a real BIC a No leaves the typed text in
    // place and creates nothing.
    if (bic != QLatin1String("OHNE")
        && UiServices().MessageDlg(QStringLiteral("Bank mit BIC ") + bic + QStringLiteral(" existiert nicht, soll diese angelegt werden?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    // Fetching the next free code and inserting the bank belong together. On any failure the
    // transaction is aborted and the exception passed on, so the edit is not changed below.
    BeginTransaction();
    try {
        TBank b;
        b.Init();
        b.fCode = NaechsterBankCode(n->LCode());
        b.SSwiftcode(bic);
        b.SNation(n);
        // The new bank keeps the sort code from the IBAN, so BankZuBlz finds it for the next
        // account there. The OHNE bank gets none, because it stands for many banks and would
        // otherwise be found for a single sort code.
        if (bic != QLatin1String("OHNE"))
            b.SBlz(BlzAusIBAN());
        b.GetPB()->Insert();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    edBank->edit->setText(bic);
}

void TfmAdresseBankD::nbIBANErrechnenClick()
{
    if (edBankkonto->text().trimmed().isEmpty()) {
        // The focus is set before the exception leaves the method, so the user is placed in the
        // field that needs the entry.
        SetActiveControl(edBankkonto);
        throw EValidationViolation(QStringLiteral("Kontonummer darf nicht Leer sein!"));
    }
    auto* bank = static_cast<TBaseBank*>(edBank->Record());
    if (edBank->edit->text().trimmed().isEmpty() || !bank) {
        SetActiveControl(edBank->edit);
        throw EValidationViolation(edBank->label->text().remove(u'&').remove(u':') + QStringLiteral(" darf nicht Leer sein!"));
    }
    if (UiServices().MessageDlg(QStringLiteral("Die vorgeschlagene BIC- bzw. IBAN-Nummer muss unbedingt auf Ihre Richtigkeit überprüft werden!\r\n"
                                               "Soll die BLZ/Ktonr auf BIC/IBAN umgewandelt werden?"),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // Up to here nothing has been changed, so a refusal ends the conversion without a trace in the
    // controls.
    if (!CheckSaved())
        return;
    QString fehler;
    const QString iban = CalcIban(Nation() ? Nation()->LISO_Code().trimmed() : QString(), bank->LBlz().trimmed(), edBankkonto->text().trimmed(), &fehler);
    if (iban.isEmpty()) {
        SetActiveControl(edBankkonto);
        throw EValidationViolation(fehler);
    }
    // The entry kind must be set before the text: setText fires textChanged, and its handler would
    // otherwise treat the new IBAN as an account number.
    cbEingabeart->setCurrentIndex(beIBAN);
    edBankkonto->setText(iban);
    SetDirtyData(true);
    // With a BIC on file the account changes over to the connection by BIC. Without one it keeps
    // its connection, and the user is sent to the bank field with a warning.
    if (!bank->LSwiftcode().trimmed().isEmpty()) {
        rbBIC->setChecked(true);
        KontoverbindungGewaehlt(kvSwift);
        Sichtbarkeit();
        IBANAnzeigen();
        return;
    }
    Sichtbarkeit();
    IBANAnzeigen();
    SetActiveControl(edBank->edit);
    UiServices().MessageDlg(QStringLiteral("ACHTUNG: BIC konnte nicht automatisch ermittelt werden.\r\nFür spesenbegünstigte EU-Überweisung "
                                           "ist dieser notwendig und muss\r\nim Bank-Datensatz eingetragen werden!"),
                            mtWarning, mbOKOnly, 0);
}

void TfmAdresseBankD::Save()
{
    // Spaces and case are removed on both sides of the comparison below, so regrouping an IBAN
    // does not count as a change.
    const QString konto = edBankkonto->text().remove(u' ').toUpper();
    // An IBAN read from the file is not questioned again, even when it is invalid.
    if (cbEingabeart->currentIndex() == beIBAN && konto != fIBANGelesen.remove(u' ').toUpper() && !konto.isEmpty() && !CheckIBAN(konto)
        && UiServices().MessageDlg(QStringLiteral("IBAN ist wahrscheinlich ungültig!\r\nWollen Sie trotzdem abspeichern?"), mtConfirmation,
                                   mbYesNo, 0)
               != mrYes)
        AbortWithTransaction(QString());
    TFormCustomMerkmalDetail::Save();
    // What has been saved now counts as read, so an IBAN the user confirmed once is not questioned
    // at the next save.
    fIBANGelesen = cbEingabeart->currentIndex() == beIBAN ? konto : QString();
}

// ---------------------------------------------------------------- browse

TfmAdresseBankB::TfmAdresseBankB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAdresseBankB"));
    setWindowTitle(QStringLiteral("Bankverbindungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresseBank::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Blz"), 80, taLeftJustify, QStringLiteral("Bank_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("BIC"), 100, taLeftJustify, QStringLiteral("Bank_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bank"), 200, taLeftJustify, QStringLiteral("Bank_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ktonr/IBAN"), 220, taLeftJustify, QStringLiteral("Bankkonto"), dsDataSource);
    // Columns 2 to 4 are all bound to Bank_ID, so the column number decides which part of the bank
    // is shown. Adding or moving a column shifts these numbers. A record that is not found gives
    // an empty cell.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* ab = static_cast<TAdresseBank*>(static_cast<TRecord*>(instance));
        if (col == 5) {
            text = ab->Bankverbindung_Druck();
            return;
        }
        if (col == 1) {
            auto n = StammRecordZuID(TNation::StaticClass(), ab->fNation_ID);
            text = n ? static_cast<TBaseNation*>(n.get())->LCode().trimmed() : QString();
            return;
        }
        if (col < 2 || col > 4)
            return;
        auto bank = StammRecordZuID(TBank::StaticClass(), ab->fBank_ID);
        auto* b = static_cast<TBaseBank*>(bank.get());
        text = !b ? QString()
                  : col == 2 ? b->LBlz().trimmed()
                  : col == 3 ? b->LSwiftcode().trimmed()
                             : b->LBezeichnung_1().trimmed() + u' ' + b->LOrt().trimmed();
    });
    lvData->Loaded();
    BelegarchivBrowse(this);
    resize(720, 340);
}

void TfmAdresseBankB::SetfuerAdresse(const TBaseAdresse* adresse)
{
    fAdresse.reset(adresse ? static_cast<TBaseAdresse*>(const_cast<TBaseAdresse*>(adresse)->CreateCopy()) : nullptr);
    if (!fAdresse)
        return;
    setWindowTitle(QStringLiteral("Bankverbindungen für ") + fAdresse->LMatchcode().trimmed());
    // Only the accounts of this address: its codes from 0 to the largest.
    int8_t k = 0;
    TKeyBuffer von {}, bis {};
    // Both bounds carry the same address ID and differ only in the code. Both calls set the key
    // number k, which the browse must use, because the buffers are laid out for that key.
    TBaseAdresseBank::MakeKeyCode(k, von, fAdresse->fID, 0);
    TBaseAdresseBank::MakeKeyCode(k, bis, fAdresse->fID, INT32_MAX);
    SetKeyNo(k);
    fiStandard->GetKeyFilter()->startKey = von;
    fiStandard->GetKeyFilter()->endKey = bis;
}

// Without the address a new account would get neither its address ID, its nation nor the next code
// in nachInit.
TFormBaseDetail* TfmAdresseBankB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    if (auto* ab = qobject_cast<TfmAdresseBankD*>(d))
        ab->SetfuerAdresse(fAdresse.get());
    return d;
}

void TfmAdresseBankB::ValidateDelete(TRecord* record)
{
    TFormCustomBrowse::ValidateDelete(record);
    auto* ab = static_cast<TBaseAdresseBank*>(record);
    std::unique_ptr<TBaseKunde> k;
    std::unique_ptr<TBaseLieferant> l;
    TBaseKunde* ku = abKunde(ab->fAdresse_ID, k);
    TBaseLieferant* li = abLieferant(ab->fAdresse_ID, l);
    // The customer and vendor are found through the account's own address, not through the
    // browse's copy. An account that either of them names as its main account cannot be deleted.
    if ((ku && ku->fAdresse_Bank_ID == ab->fID) || (li && li->fAdresse_Bank_ID == ab->fID))
        throw EValidationViolation(ab->IdText() + QStringLiteral(" kann nicht gelöscht werden,") + QStringLiteral("\r\n")
                                   + QStringLiteral("da diese als Hauptbankverbindung eingetragen ist!") + QStringLiteral("\r\n")
                                   + QStringLiteral("Um die Bankverbindung löschen zu können, muss der Eintrag entfernt oder")
                                   + QStringLiteral("\r\n") + QStringLiteral("auf eine alternative Bankverbindung abgeändert werden."));
}

void TfmAdresseBankB::Delete()
{
    // In the deletion's transaction: open items that named this account go to the main account
    // of their customer or vendor.
    TAdresseBank zuLoeschen;
    // The selected account is read through a separate record by copying the browse's key number
    // and key buffer. When it cannot be read, no open item is touched.
    zuLoeschen.GetPB()->SetKeyNo(GetKeyNo());
    zuLoeschen.GetPB()->keyBuffer() = GetKeyBuffer();
    zuLoeschen.GetPB()->SetStatusFilter({4});
    zuLoeschen.GetPB()->Curr();
    if (zuLoeschen.GetPB()->status() == 0) {
        TBaseAdresseBank* ab = &zuLoeschen;
        std::unique_ptr<TBaseKunde> k;
        std::unique_ptr<TBaseLieferant> l;
        TBaseKunde* ku = abKunde(ab->fAdresse_ID, k);
        TBaseLieferant* li = abLieferant(ab->fAdresse_ID, l);
        const int32_t id = ab->fID;
        TOPHeader op;
        op.GetPB()->SetStatusFilter({9});
        op.SetKeyRAdresse_Bank(id);
        // Update takes the item out of the range being searched, so each round seeks again with
        // the id instead of stepping on. The replacement must differ from id, or the same item
        // would be found again; a main account is what ValidateDelete refuses.
        for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fAdresse_Bank_ID == id; op.GetPB()->Get(9)) {
            // Items of a vendor account take the vendor's main account, all others the customer's;
            // where that record does not exist the item is left with 0.
            op.fAdresse_Bank_ID = op.LKontoart_Nr() == kaLieferantenkonto ? (li ? li->fAdresse_Bank_ID : 0) : (ku ? ku->fAdresse_Bank_ID : 0);
            op.GetPB()->Update();
            op.SetKeyRAdresse_Bank(id);
        }
    }
    TFormCustomBrowse::Delete();
}

void AdresseBankenZeigen(const TBaseAdresse& adresse, QWidget* owner)
{
    std::unique_ptr<TfmAdresseBankB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseBankB>(owner, bsBrowse));
    // Has to come before the window is shown, because it limits the list to this address. The
    // window is destroyed when the function returns.
    b->SetfuerAdresse(&adresse);
    b->ShowModalAndBrowse(QRect());
}
