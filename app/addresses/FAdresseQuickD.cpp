/*
 * Creates a new customer or supplier from one short modal dialog, in which address, terms, bank
 * connection and VAT id are typed together. SetFuer_Kunde picks the side and points dsRolle,
 * edZahlungsbed, edBereich and edZahlart at that side's data source and controls, which the save
 * then works through. Leaving a field starts look-ups that fill others: the nation sets the bank
 * kind and prefixes, the IBAN brings the BIC, the postcode the town, the VAT id the company data.
 * Save writes address and role first, then the bank connection and VAT id, whose ids are put into
 * the role afterwards. When address or role is rejected, DoOk moves the input into the full
 * address dialog and adds bank and VAT id after that one has saved.
 */
#include "app/addresses/FAdresseQuickD.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/AdresseUID.h"
#include "app/addresses/FAdresseD.h"
#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/PartnerBankUID.h"
#include "app/vat/FirmenbuchAbfrage.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/UIDNRPruefen.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>

#include <algorithm>

namespace {

// Stands in the bank field for a connection without a known bank. It is compared with upper-cased
// input, so it has to stay in capitals.
const QString kOhne = QStringLiteral("OHNE");

template <class B>
TFormClass quickBrowse()
{
    return TFormClass::Of<B>();
}

// Adds a labelled edit whose typing marks the form as changed. textEdited does not fire for
// setText, so code that fills such a field has to call SetDirtyData itself. The optional label
// pointer hands the label back for callers that change its caption later, as rbClick does.
QLineEdit* quickText(TFormCustomDetail* form, QFormLayout* l, const char* name, const char* caption, int laenge, QLabel** label = nullptr)
{
    auto* e = new QLineEdit(form->pnClient);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    auto* lb = new QLabel(QString::fromUtf8(caption), form->pnClient);
    lb->setBuddy(e);
    l->addRow(lb, e);
    StammGross(e);
    QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    if (label)
        *label = lb;
    return e;
}

// A short text entered: the caret at its end, nothing selected, so typing goes on.
void kurzAmEnde(QLineEdit* e, int hoechstens)
{
    // With a limit of 4, a prefilled "ATU" gets the caret at position 3 and typing continues it; a
    // complete IBAN keeps the selection the focus gave it, so typing replaces it.
    if (e->text().size() <= hoechstens) {
        e->deselect();
        e->setCursorPosition(int(e->text().size()));
    }
}

template <class R>
void rolleAktualisieren(TRecord* rolle, int32_t bankID, int32_t uidID)
{
    // Zero means "leave this link alone": the bank step and the VAT id step each pass 0 for the
    // other's id. The cast is unchecked, so R has to be the real type of the record. The update is
    // written at once, which requires the role to be stored already.
    auto* r = static_cast<R*>(rolle);
    if (bankID)
        r->fAdresse_Bank_ID = bankID;
    if (uidID)
        r->fAdresse_UIDNR_ID = uidID;
    r->GetPB()->Update();
}

// As the address dialog gives a new partner: the nation's currency, and the nation as its VAT nation.
template <class R>
void nachNation(TRecord* rolle, TBaseNation* nation)
{
    // A nation without a currency leaves the one already in the role, such as the home currency
    // from the start of the dialog. The VAT nation is overwritten in either case.
    auto* r = static_cast<R*>(rolle);
    if (TBaseWaehrung* w = nation->LWaehrung())
        r->fWaehrung_1_ID = w->fID;
    r->fMwst_Nation_ID = nation->fID;
}

} // namespace

// Turns the typed short text into an id. An empty field gives 0, an unknown text throws, so a
// caller can tell "nothing entered" from a wrong entry and has to expect the exception.
int32_t TQuickZahlart::ID() const
{
    const QString t = edit->text().trimmed();
    if (t.isEmpty())
        return 0;
    const int32_t id = StammEnumID(basis, t);
    if (id < 0)
        throw EValidationViolation(QStringLiteral("Zahlart %1 existiert nicht.").arg(t));
    return id;
}

// Called with the result of ID() when the field is left, this also replaces what was typed by the
// stored short form.
void TQuickZahlart::Anzeigen(int32_t id)
{
    edit->setText(StammEnumKurz(id));
    text->setText(StammEnumText(id));
}

// Builds the form in code, with the pages of both sides present from the start. The data source
// events set near the end run later, when data is loaded or saved. The final SetFuer_Kunde touches
// controls from the whole form, so new controls it uses have to be created before it.
TfmAdresseQuickD::TfmAdresseQuickD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmAdresseQuickD"));
    setWindowTitle(QStringLiteral("Adresse Quick"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    // Both role sources exist whichever side is wanted; dsRolle is a plain pointer to the one that
    // will be saved.
    dsKunde = AdresseDatenquelle(this, "dsKunde", TKunde::StaticClass());
    dsLieferant = AdresseDatenquelle(this, "dsLieferant", TLieferant::StaticClass());
    dsRolle = dsKunde;
    auto* f = new QFormLayout(pnClient);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* nation, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SNation(static_cast<TBaseNation*>(nation)); };
    // Setzen does not run this reaction. Code that sets the nation itself calls it by hand where
    // bank kind and prefixes should follow.
    edNation->nachAenderung = [this] {
        edNationCopy->setText(edNation->edit->text().trimmed().toUpper());
        BankartNachNation();
    };
    // A salutation is named by its number within the language of the address's nation.
    const TStammVerweis::TDef anrede = AnredeVerweis([this] {
        // Evaluated at the time of the look-up, so it sees the nation chosen at that moment.
        // Without a nation or its language the text stays empty.
        QString sprache;
        if (TBaseNation* n = Nation())
            if (auto s = StammRecordZuID(TBaseSprache::StaticClass(), n->fSprache_ID))
                sprache = static_cast<TBaseSprache*>(s.get())->LSprache();
        return sprache;
    });
    edAnrede = new TStammVerweis(this, f, "edAnrede", QStringLiteral("Anrede:"), "Anrede_ID", anrede, 3);
    edAnrede->schreiben = [](TRecord* a, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SAnrede(static_cast<TBaseAnrede*>(a)); };
    // Makes an edit bound to a field of the address record. It adds no row or label, because these
    // edits share a row with a radio button or with other edits.
    auto gebunden = [this](QWidget* parent, const char* name, const char* feld, int laenge) {
        auto* e = new TMkEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->Data()->SetDataSource(dsDataSource);
        e->Data()->SetFieldName(QString::fromLatin1(feld));
        e->setMaxLength(laenge);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    // The display name is chosen by the button that carries the name's caption.
    TMkEdit** namensfelder[3] = {&edFirmenname1, &edFirmenname2, &edFirmenname3};
    // The index links three things: i = 0 creates edFirmenname1, binds it to Firmenname_1 and
    // belongs to rbName[0]. The record stores the choice as i + 1.
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        *namensfelder[i] = gebunden(pnClient, ("edFirmenname" + n).constData(), ("Firmenname_" + n).constData(), 50);
        rbName[i] = new QRadioButton(QStringLiteral("Name&") + QString::number(i + 1) + u':', pnClient);
        rbName[i]->setObjectName(QStringLiteral("rbName") + QString::number(i + 1));
        f->addRow(rbName[i], *namensfelder[i]);
        // clicked comes from the user and not from setChecked, so showing a loaded record does not
        // mark the form as changed.
        connect(rbName[i], &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    }
    edMatchcode = AdresseFeld(this, dsDataSource, f, "edMatchcode", "Matchcode", "Matc&hcode:", 20);
    StammGross(edMatchcode);
    edStrasse = AdresseFeld(this, dsDataSource, f, "edStrasse", "Strasse", "Straße:", 35);
    auto* ort = new QWidget(pnClient);
    auto* ol = new QHBoxLayout(ort);
    ol->setContentsMargins(0, 0, 0, 0);
    // Repeats the nation's code in front of the postcode. It is a plain copy without a binding, so
    // code that changes the nation has to refresh it.
    edNationCopy = new QLineEdit(ort);
    edNationCopy->setObjectName(QStringLiteral("edNationCopy"));
    edNationCopy->setReadOnly(true);
    edNationCopy->setFocusPolicy(Qt::NoFocus);
    edNationCopy->setMaximumWidth(40);
    edPlz = gebunden(ort, "edPlz", "Plz", 8);
    StammGross(edPlz);
    edOrt = gebunden(ort, "edOrt", "Ort", 30);
    auto* plzLabel = new QLabel(QStringLiteral("&Plz/Ort:"), pnClient);
    plzLabel->setBuddy(edPlz);
    edPlz->setMaximumWidth(90);
    ol->addWidget(edNationCopy);
    ol->addWidget(edPlz);
    ol->addWidget(edOrt, 1);
    f->addRow(plzLabel, ort);
    // An exception must not leave a slot through Qt's event loop, so the look-up runs inside
    // Guard.
    connect(edPlz, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { edPlzExit(); }); });
    PlzWahlKnopf(this, edPlz, "acPlzWaehlen", [this] { edPlzSelect(); });
    edTelefon1 = AdresseFeld(this, dsDataSource, f, "edTelefon1", "Telefon_1", "Telefon &1:", 30);
    edEMail = AdresseFeld(this, dsDataSource, f, "edEMail", "E_Mail", "E-&Mail:", 100);

    // The pages of the two sides: payment terms, payment kind and business area.
    pcRolle = new QStackedWidget(pnClient);
    pcRolle->setObjectName(QStringLiteral("pcRolle"));
    // The order fixes the page numbers: customer is page 0, supplier page 1, and SetFuer_Kunde
    // relies on that.
    for (bool kunde : {true, false}) {
        auto* seite = new QWidget(pcRolle);
        seite->setObjectName(kunde ? QStringLiteral("tsKunde") : QStringLiteral("tsLieferant"));
        auto* sl = new QFormLayout(seite);
        sl->setContentsMargins(0, 0, 0, 0);
        TMkDataSource* ds = kunde ? dsKunde : dsLieferant;
        // The prefix gives the twin controls distinct object names, for example edKUZahlart and
        // edLIZahlart.
        const QByteArray p = kunde ? "edKU" : "edLI";
        auto* zb = new TStammVerweis(this, sl, (p + "Zahlungsbedingung").constData(), QStringLiteral("&Zahlbed:"), "Zahlungsbed_ID",
                                     ZahlungsbedingungVerweis(kunde), 3);
        // Terms belong to the role and not to the address, so the look-up is pointed at the role's
        // source.
        zb->quelle = ds;
        // Refers to a member of the form. The lambda below captures that member, not a loop
        // variable, so it stays valid after the loop.
        TQuickZahlart& za = kunde ? edKUZahlart : edLIZahlart;
        // The basis decides in which group of payment kinds the short text is searched, so the
        // same text can mean different ids for customer and supplier.
        za.basis = kunde ? EIDTKUZahlart : EIDTLIZahlart;
        auto* zw = new QWidget(seite);
        auto* zl = new QHBoxLayout(zw);
        zl->setContentsMargins(0, 0, 0, 0);
        za.edit = new QLineEdit(zw);
        za.edit->setObjectName(QString::fromLatin1(p + "Zahlart"));
        za.edit->setMaxLength(5);
        za.edit->setMaximumWidth(80);
        StammGross(za.edit);
        za.text = new QLabel(zw);
        za.text->setObjectName(QString::fromLatin1(p + "ZahlartBezeichnung"));
        zl->addWidget(za.edit);
        zl->addWidget(za.text, 1);
        auto* zlb = new QLabel(QStringLiteral("&Zahlart:"), seite);
        zlb->setBuddy(za.edit);
        sl->addRow(zlb, zw);
        connect(za.edit, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        // ID() rejects an unknown text with an exception before Anzeigen runs, so the wrong entry
        // stays in the field for correction.
        connect(za.edit, &QLineEdit::editingFinished, this, [this, &za] {
            TApplication::Instance().Guard(this, [&za] { za.Anzeigen(za.ID()); });
        });
        TStammVerweis* bereich
            = new TStammVerweis(this, sl, (p + "Bereich").constData(), QStringLiteral("&Bereich:"), "Bereich_ID",
                                kunde ? SeitenCodeVerweis<TBaseBereich, TfmKUBereichB>(true) : SeitenCodeVerweis<TBaseBereich, TfmLIBereichB>(false),
                                kunde ? 3 : 9);
        bereich->quelle = ds;
        // The area is kept in the role as id and as code, and the two have to change together. A
        // cleared field sets both to 0.
        if (kunde)
            bereich->schreiben = [](TRecord* b, TRecord* ziel) {
                auto* k = static_cast<TKunde*>(ziel);
                k->fBereich_ID = b ? int32_t(static_cast<TBaseBereich*>(b)->fID) : 0;
                k->fBereich_Code = b ? static_cast<TBaseBereich*>(b)->fCode : 0;
            };
        else
            bereich->schreiben = [](TRecord* b, TRecord* ziel) {
                auto* l = static_cast<TLieferant*>(ziel);
                l->fBereich_ID = b ? int32_t(static_cast<TBaseBereich*>(b)->fID) : 0;
                l->fBereich_Code = b ? static_cast<TBaseBereich*>(b)->fCode : 0;
            };
        (kunde ? edKUZahlungsbed : edLIZahlungsbed) = zb;
        (kunde ? edKUBereich : edLIBereich) = bereich;
        pcRolle->addWidget(seite);
    }
    f->addRow(pcRolle);

    // The bank connection: by sort code, BIC or code, the account as number, IBAN or bank code.
    TfmHausbankD::BankverbindungKnoepfe(pnClient, f, QStringLiteral("B&lz"), rbBlz, rbBIC, rbCode, [this](int kv) { rbClick(kv); });
    edBankBlz = quickText(this, f, "edBankBlz", "&Bank:", 15, &lbBankBlz);
    // Two handlers hang on the same signal, and Qt calls them in the order of connection. This one
    // has to come first: it stores the answer in "bicAnlegen", which bankNachschlagen reads. The
    // other way round, the bank list would open for a BIC the user is about to accept as new.
    connect(edBankBlz, &QLineEdit::editingFinished, this, [this] {
        // A BIC the bank directory lacks is entered with the save, when the user wants it.
        TApplication::Instance().Guard(this, [this] {
            const QString bic = edBankBlz->text().trimmed().toUpper();
            // "bicGefragt" holds the last BIC looked up here, so leaving the field again with the
            // same text neither repeats the question nor loses the answer. Typing another BIC in
            // between makes the first one be asked about again.
            if (kontoverbindung() != kvSwift || bic.isEmpty() || bic == kOhne || bic == property("bicGefragt").toString())
                return;
            bool neu = false;
            const QString nation = GetAdresseRec()->LNation_Code().trimmed();
            const int32_t code = TBank::SucheBankCodeEx(kvSwift, nation, blzAusIBAN(), QString(), QString(), bic, -1, neu);
            setProperty("bicGefragt", bic);
            // A known bank withdraws an earlier agreement. Otherwise a yes stores the BIC itself
            // and a no stores an empty text. The agreement therefore holds for this exact BIC and
            // lapses once the field shows another.
            if (code > 0 && !neu)
                setProperty("bicAnlegen", QString());
            else
                setProperty("bicAnlegen",
                            VtlMessageDlg(QStringLiteral("Bank mit BIC %1 existiert nicht, soll diese angelegt werden?").arg(bic),
                                          mtConfirmation, mbYesNo, 0)
                                    == mrYes
                                ? bic
                                : QString());
        });
    });
    connect(edBankBlz, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { bankNachschlagen(); }); });
    // A bank picked earlier no longer fits once the user types. setText does not emit textEdited,
    // so the text bankNachschlagen writes after a choice leaves the picked bank in place.
    connect(edBankBlz, &QLineEdit::textEdited, this, [this] { fBank.reset(); });
    cxBankkontoeingabeart = new QComboBox(pnClient);
    cxBankkontoeingabeart->setObjectName(QStringLiteral("cxBankkontoeingabeart"));
    // The position in this list is used directly as the kind of account entry, so the order has to
    // match beKontonummer, beIBAN and the bank code constant.
    cxBankkontoeingabeart->addItems({QStringLiteral("Kontonummer:"), QStringLiteral("IBAN:"), QStringLiteral("Bank Code:")});
    edBankkonto = new QLineEdit(pnClient);
    edBankkonto->setObjectName(QStringLiteral("edBankkonto"));
    edBankkonto->setMaxLength(35);
    StammGross(edBankkonto);
    f->addRow(cxBankkontoeingabeart, edBankkonto);
    connect(edBankkonto, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    // activated fires for the user's choice but not for setCurrentIndex. rbClick, which sets the
    // index in code, therefore makes the same two calls itself.
    connect(cxBankkontoeingabeart, &QComboBox::activated, this, [this] {
        SEPAFreigeben();
        ibanAnzeigen();
    });
    edIBANGruppiert = new QLabel(pnClient);
    edIBANGruppiert->setObjectName(QStringLiteral("edIBANGruppiert"));
    f->addRow(QString(), edIBANGruppiert);
    // textChanged also reports text set by code, so the grouped display follows the country prefix
    // filled in by BankartNachNation.
    connect(edBankkonto, &QLineEdit::textChanged, this, [this] { ibanAnzeigen(); });
    connect(edBankkonto, &QLineEdit::editingFinished, this,
            [this] { TApplication::Instance().Guard(this, [this] { edBankkontoExit(); }); });
    edBankkonto->installEventFilter(this);
    pnSEPA = new QWidget(pnClient);
    pnSEPA->setObjectName(QStringLiteral("pnSEPA"));
    auto* sepa = new QHBoxLayout(pnSEPA);
    sepa->setContentsMargins(0, 0, 0, 0);
    edSEPA_MandatDatum = new TMkDateEditEx(pnSEPA);
    edSEPA_MandatDatum->setObjectName(QStringLiteral("edSEPA_MandatDatum"));
    edSEPA_MandatDatum->SetEmptyDate(true);
    edSEPA_Mandatsreferenz = new QLineEdit(pnSEPA);
    edSEPA_Mandatsreferenz->setObjectName(QStringLiteral("edSEPA_Mandatsreferenz"));
    edSEPA_Mandatsreferenz->setMaxLength(35);
    StammGross(edSEPA_Mandatsreferenz);
    auto* lbDatum = new QLabel(QStringLiteral("Mandat Datum:"), pnSEPA);
    lbDatum->setBuddy(edSEPA_MandatDatum);
    auto* lbNummer = new QLabel(QStringLiteral("Mandat Nummer::"), pnSEPA);
    lbNummer->setBuddy(edSEPA_Mandatsreferenz);
    sepa->addWidget(lbDatum);
    sepa->addWidget(edSEPA_MandatDatum);
    sepa->addWidget(lbNummer);
    sepa->addWidget(edSEPA_Mandatsreferenz, 1);
    f->addRow(QStringLiteral("SEPA Lastschrift:"), pnSEPA);

    auto* uid = new QWidget(pnClient);
    auto* ul = new QHBoxLayout(uid);
    ul->setContentsMargins(0, 0, 0, 0);
    edUIDNummer = new QLineEdit(uid);
    edUIDNummer->setObjectName(QStringLiteral("edUIDNummer"));
    edUIDNummer->setMaxLength(20);
    StammGross(edUIDNummer);
    connect(edUIDNummer, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    edUIDNummer->installEventFilter(this);
    sbKuUIDNrPruefung = new QPushButton(QStringLiteral("Prüfen"), uid);
    sbKuUIDNrPruefung->setObjectName(QStringLiteral("sbKuUIDNrPruefung"));
    // With a focus policy, a click would take the focus from the number, count as leaving that
    // field and start the company look-up.
    sbKuUIDNrPruefung->setFocusPolicy(Qt::NoFocus);
    lbUIDPruefung = new QLabel(uid);
    lbUIDPruefung->setObjectName(QStringLiteral("lbUIDPruefung"));
    ul->addWidget(edUIDNummer, 1);
    ul->addWidget(sbKuUIDNrPruefung);
    ul->addWidget(lbUIDPruefung);
    auto* lbUid = new QLabel(QStringLiteral("UID-Nr:"), pnClient);
    lbUid->setBuddy(edUIDNummer);
    f->addRow(lbUid, uid);
    connect(sbKuUIDNrPruefung, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { sbKuUIDNrPruefungClick(); }); });
    connect(edUIDNummer, &QLineEdit::textChanged, this, [this](const QString& t) { UIDPruefungAnzeigen(t, lbUIDPruefung); });
    connect(edUIDNummer, &QLineEdit::editingFinished, this, [this] { uidVerlassen(); });

    cbEinmalkunde = new QCheckBox(QStringLiteral("&Einmalkunde"), pnClient);
    cbEinmalkunde->setObjectName(QStringLiteral("cbEinmalkunde"));
    cbEinmallieferant = new QCheckBox(QStringLiteral("&Einmallieferant"), pnClient);
    cbEinmallieferant->setObjectName(QStringLiteral("cbEinmallieferant"));
    auto* einmal = new QWidget(pnClient);
    auto* el = new QHBoxLayout(einmal);
    el->setContentsMargins(0, 0, 0, 0);
    el->addWidget(cbEinmalkunde);
    el->addWidget(cbEinmallieferant);
    el->addStretch(1);
    f->addRow(QString(), einmal);

    nbOkDetails = new QPushButton(QStringLiteral("&OK+ Details"), this);
    nbOkDetails->setObjectName(QStringLiteral("nbOkDetails"));
    // The button is placed directly after OK when the button row has a box layout.
    if (nbOk && nbOk->parentWidget())
        if (auto* bl = qobject_cast<QBoxLayout*>(nbOk->parentWidget()->layout()))
            bl->insertWidget(bl->indexOf(nbOk) + 1, nbOkDetails);
    connect(nbOkDetails, &QPushButton::clicked, this, [this] {
        // Set before the click, because the click runs the whole save before it returns. If the
        // dialog stays open the wish is withdrawn, so that a later plain OK does not open the
        // details.
        ShowDetails = true;
        nbOk->click();
        if (ModalResult() != mrOk)
            ShowDetails = false;
    });

    // The role sources are refreshed before their look-ups and payment kinds are shown, so these
    // display the current role records. The nation is shown before its copy is taken, for the same
    // reason.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
        edAnrede->Anzeigen();
        edNationCopy->setText(edNation->edit->text().trimmed().toUpper());
        // The stored number picks an array element, so it is held within 1 to 3: a 0 selects the
        // first name, a 7 the third.
        const int anzeige = std::clamp(int(GetAdresseRec()->fAnzeige_Firmenname), 1, 3);
        rbName[anzeige - 1]->setChecked(true);
        for (TMkDataSource* ds : {dsKunde, dsLieferant})
            ds->Refresh();
        for (TStammVerweis* v : {edKUZahlungsbed, edLIZahlungsbed, edKUBereich, edLIBereich})
            v->Anzeigen();
        edKUZahlart.Anzeigen(static_cast<TKunde*>(dsKunde->GetDataRec())->fZahlart_ID);
        edLIZahlart.Anzeigen(static_cast<TLieferant*>(dsLieferant->GetDataRec())->fZahlart_ID);
    });
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) {
        // A new partner starts in the home currency and in the client's country.
        for (TMkDataSource* ds : {dsKunde, dsLieferant}) {
            // Both roles are prepared, so it does not matter which side is active at this point.
            // Without a home currency the field keeps what Init gave it.
            ds->Init();
            TRecord* r = ds->GetDataRec();
            const bool kunde = ds == dsKunde;
            TBaseWaehrung* w = kunde ? static_cast<TKunde*>(r)->LWaehrung_Inland() : static_cast<TLieferant*>(r)->LWaehrung_Inland();
            if (w) {
                if (kunde)
                    static_cast<TKunde*>(r)->fWaehrung_1_ID = w->fID;
                else
                    static_cast<TLieferant*>(r)->fWaehrung_1_ID = w->fID;
            }
        }
        GetAdresseRec()->fAnzeige_Firmenname = 1;
        if (const auto* n = mandantInland ? mandantInland->Nation() : nullptr)
            if (auto nation = StammRecordZuID(TNation::StaticClass(), n->ID))
                GetAdresseRec()->SNation(static_cast<TBaseNation*>(nation.get()));
    });
    // Brings in what has no data binding: the two look-ups and the choice of display name. It runs
    // before the restore, so that the address record is complete when the save goes on.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        edNation->Schreiben();
        edAnrede->Schreiben();
        for (int i = 0; i < 3; ++i)
            if (rbName[i]->isChecked())
                GetAdresseRec()->fAnzeige_Firmenname = int8_t(i + 1);
    });
    activeControls->activeAtNew = edNation->edit;
    // BIC with IBAN is the starting combination. Both are set before SetFuer_Kunde, because that
    // call ends in SEPAFreigeben, which reads them.
    rbBIC->setChecked(true);
    cxBankkontoeingabeart->setCurrentIndex(beIBAN);
    SetFuer_Kunde(true);
    resize(520, 620);
}

TAdresse* TfmAdresseQuickD::GetAdresseRec() { return static_cast<TAdresse*>(dsDataSource->GetDataRec()); }

TfmAdresseQuickD::~TfmAdresseQuickD() = default;

// Shows a bank the way the selected button names it: by sort code, BIC or code. Comparing the
// result with the field tells whether a remembered bank still belongs to what is shown; after a
// change of the button it normally no longer matches.
QString TfmAdresseQuickD::bankText(const TBank& bank) const
{
    const int kv = kontoverbindung();
    return (kv == kvBlz ? bank.LBlz() : kv == kvSwift ? bank.LSwiftcode() : QString::number(bank.fCode)).trimmed();
}

// Resolves the typed text to a bank record in fBank. A text that still matches the remembered bank
// ends at once, a direct hit is taken silently, and otherwise the user chooses from the bank list.
void TfmAdresseQuickD::bankNachschlagen()
{
    const QString text = edBankBlz->text().trimmed().toUpper();
    if (fBank && bankText(*fBank) == text)
        return;
    fBank.reset();
    const int kv = kontoverbindung();
    // "OHNE" and a BIC the user agreed to enter become banks with the save.
    if (text.isEmpty() || text == kOhne || (kv == kvSwift && text == property("bicAnlegen").toString()))
        return;
    const QString nation = Nation() ? Nation()->LCode().trimmed() : QString();
    int8_t k = 0;
    TKeyBuffer key {};
    TfmHausbankD::BankverbindungGetKey(kv, nation, nullptr, text, k, key);
    auto bank = std::make_unique<TBank>();
    // Zero means the bank was read. Other results fall through to the list, which opens at the
    // same key.
    if (ReadSelectRecord(bank.get(), k, ShortenSelectKey(bank->GetTable(), k, key)) == 0) {
        fBank = std::move(bank);
        return;
    }
    // An unknown key: the bank list opens there; nothing chosen empties the field.
    std::unique_ptr<TfmBankB> b(TFormBaseBrowse::CreateAsSelect<TfmBankB>(nullptr, bsSelect));
    b->SetKeyNo(k);
    b->SetKeyBuffer(key);
    // The rectangle places the list at the edit, in screen coordinates.
    if (b->ShowModalByKeySelect(QRect(edBankBlz->mapToGlobal(QPoint(0, 0)), edBankBlz->size())) != mrOk) {
        edBankBlz->clear();
        return;
    }
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    // An OK without a record leaves the typed text in the field and fBank empty; bankSchreiben
    // then passes on the text alone.
    if (!rec)
        return;
    fBank.reset(static_cast<TBank*>(rec.release()));
    // The field has to show what bankText gives, because equal text is the sign, here and in
    // bankSchreiben, that fBank belongs to it.
    edBankBlz->setText(bankText(*fBank));
    // The bank brings its nation.
    if (fBank->fNation_ID != 0 && (!Nation() || Nation()->fID != fBank->fNation_ID)) {
        // The nation's reaction is left out on purpose of order: BankartNachNation would call
        // rbClick and could switch the bank kind under the bank just chosen. Only the copy beside
        // the postcode is refreshed.
        edNation->Setzen(StammRecordZuID(TNation::StaticClass(), fBank->fNation_ID));
        edNationCopy->setText(edNation->edit->text().trimmed().toUpper());
    }
    SetDirtyData(true);
}

// The record belongs to the look-up, and null means no nation is set. Setzen replaces the record,
// so a pointer taken earlier should not be used after it.
TBaseNation* TfmAdresseQuickD::Nation() const { return static_cast<TBaseNation*>(edNation->Record()); }

// BIC is the fallback when neither of the other two buttons is checked.
int TfmAdresseQuickD::kontoverbindung() const { return rbBlz->isChecked() ? kvBlz : rbCode->isChecked() ? kvCode : kvSwift; }

int TfmAdresseQuickD::eingabeart() const { return std::max(0, cxBankkontoeingabeart->currentIndex()); }

// Switches the whole dialog to one side. Values in the other side's controls stay there but are
// not part of the save. SEPAFreigeben comes after fKunde is set, since it depends on it.
void TfmAdresseQuickD::SetFuer_Kunde(bool kunde)
{
    fKunde = kunde;
    dsRolle = kunde ? dsKunde : dsLieferant;
    SetSaveCaption(kunde ? QStringLiteral("Kunde Quick") : QStringLiteral("Lieferant Quick"));
    setWindowTitle(saveCaption());
    pcRolle->setCurrentIndex(kunde ? 0 : 1);
    edZahlungsbed = kunde ? edKUZahlungsbed : edLIZahlungsbed;
    edBereich = kunde ? edKUBereich : edLIBereich;
    edZahlart = kunde ? &edKUZahlart : &edLIZahlart;
    cbEinmalkunde->setVisible(kunde);
    cbEinmallieferant->setVisible(!kunde);
    SEPAFreigeben();
}

void TfmAdresseQuickD::EinmalProfil(bool laden)
{
    // The one-time boxes keep the user's last choice.
    TPropCollector pc(QStringLiteral("AdresseQuick"), true);
    // Both boxes are loaded and stored, including the hidden one, so saving a customer keeps the
    // remembered choice for suppliers. The key is made from the object name, as in
    // "cbEinmalkunde.Checked"; renaming a box loses its stored value.
    for (QCheckBox* c : {cbEinmalkunde, cbEinmallieferant})
        pc.Add(c->objectName() + QStringLiteral(".Checked"), [c] { return c->isChecked() ? QStringLiteral("True") : QStringLiteral("False"); },
               [c](const QString& v) { c->setChecked(v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0); });
    if (laden)
        pc.Load();
    else
        pc.Save();
}

void TfmAdresseQuickD::FormShow()
{
    TFormCustomDetail::FormShow();
    EinmalProfil(true);
    edNationCopy->setText(edNation->edit->text().trimmed().toUpper());
}

// Also called from code, so it sets the buttons itself instead of relying on a click. An unknown
// kind ends up as BIC.
void TfmAdresseQuickD::rbClick(int kv)
{
    for (QRadioButton* r : {rbBlz, rbBIC, rbCode})
        r->setChecked(r == (kv == kvBlz ? rbBlz : kv == kvCode ? rbCode : rbBIC));
    lbBankBlz->setText(kv == kvBlz ? QStringLiteral("&Bank (Blz):") : kv == kvCode ? QStringLiteral("&Bank (Code):") : QStringLiteral("&Bank (BIC):"));
    // A sort code goes with an account number and a BIC with an IBAN. A bank code leaves the kind
    // of account as the user set it.
    if (kv == kvBlz)
        cxBankkontoeingabeart->setCurrentIndex(beKontonummer);
    else if (kv == kvSwift)
        cxBankkontoeingabeart->setCurrentIndex(beIBAN);
    SEPAFreigeben();
    ibanAnzeigen();
}

void TfmAdresseQuickD::SEPAFreigeben()
{
    // Direct debits are drawn from customers only, and only from an IBAN with a BIC.
    pnSEPA->setEnabled(fKunde && eingabeart() == beIBAN && rbBIC->isChecked());
}

void TfmAdresseQuickD::ibanAnzeigen()
{
    const bool iban = eingabeart() == beIBAN;
    // For the other kinds of entry the text stays empty, which also clears the grouped display.
    const QString text = iban ? BankkontoBereinigen(beIBAN, edBankkonto->text()) : QString();
    QString gruppiert;
    // Blocks of four: 20 characters such as AT611904300234573201 become "AT61 1904 3002 3457
    // 3201". With 22 characters the last block has two.
    for (qsizetype i = 0; i < text.size(); i += 4)
        gruppiert += (gruppiert.isEmpty() ? QString() : QStringLiteral(" ")) + text.mid(i, 4);
    edIBANGruppiert->setText(gruppiert);
    const bool gueltig = !text.isEmpty() && ValidateIBAN(text) == ibanOk;
    edIBANGruppiert->setStyleSheet(gueltig ? QStringLiteral("color: green") : QStringLiteral("color: red"));
}

// Cuts the sort code out of the IBAN, behind two country letters and two check digits. For Austria
// AT611904300234573201 gives "19043", for Germany DE89370400440532013000 gives "37040044". The
// chosen nation decides the length. A half-typed IBAN gives fewer digits or an empty text, and
// other nations give an empty text.
QString TfmAdresseQuickD::blzAusIBAN() const
{
    TBaseNation* n = Nation();
    if (!n || eingabeart() != beIBAN)
        return QString();
    const QString iban = BankkontoBereinigen(beIBAN, edBankkonto->text());
    switch (n->LInterne_Zuordnung_Nr()) {
    case lrOesterreich:
        return iban.mid(4, 5);
    case lrDeutschland:
        return iban.mid(4, 8);
    default:
        return QString();
    }
}

void TfmAdresseQuickD::BankartNachNation()
{
    if (TBaseNation* n = Nation()) {
        const QString iso = n->LISO_Code().trimmed().toUpper();
        static const QStringList sepaAusserhalb {QStringLiteral("IS"), QStringLiteral("LI"), QStringLiteral("NO"), QStringLiteral("MC"),
                                                 QStringLiteral("PM"), QStringLiteral("SM")};
        // EU nations, Switzerland and the listed ones use BIC and IBAN; the rest use sort code and
        // account number. Norway ("NO") gets BIC although it is no EU nation, the United States
        // get the sort code.
        if (!n->fEU_Land && n->LInterne_Zuordnung_Nr() != lrSchweiz && !sepaAusserhalb.contains(iso))
            rbClick(kvBlz);
        else {
            // Up to two characters is at most a country prefix, so it follows the nation, from
            // "AT" to "DE" for example. A longer entry was typed and stays. setText does not mark
            // the form as changed, so the prefix alone does not count as input.
            if (edBankkonto->text().trimmed().size() <= 2)
                edBankkonto->setText(iso);
            rbClick(kvSwift);
        }
        // The limit is 3 here because Austria's prefix "ATU" has three characters and still has to
        // be replaceable.
        if (edUIDNummer->text().trimmed().size() <= 3)
            edUIDNummer->setText(iso == u"AT" ? QStringLiteral("ATU") : iso);
    }
}

void TfmAdresseQuickD::plzUebernehmen(const TBasePostleitzahl& p)
{
    // The nation is set, and its reaction run, just when it differs. Otherwise picking a postcode
    // would reset a bank kind the user had chosen by hand.
    if (!Nation() || int32_t(Nation()->fID) != int32_t(p.fNation_ID)) {
        edNation->Setzen(StammRecordZuID(TNation::StaticClass(), p.fNation_ID));
        edNation->nachAenderung();
    }
    edPlz->setText(p.LPlz().trimmed());
    edOrt->setText(p.LOrt().trimmed());
    SetDirtyData(true);
}

void TfmAdresseQuickD::edPlzSelect()
{
    if (const auto p = PlzWaehlen(edPlz, Nation(), edPlz->text().trimmed(), edOrt->text().trimmed()))
        plzUebernehmen(*p);
}

// Completes town and telephone prefix from the postcode. WMFirmendatenAbfrage calls it too, so it
// has to work without the field having had the focus.
void TfmAdresseQuickD::edPlzExit()
{
    const QString plz = edPlz->text().trimmed();
    // A town already entered is not overwritten. This return also skips the telephone prefix
    // further down.
    if (plz.isEmpty() || !edOrt->text().trimmed().isEmpty())
        return;
    TBaseNation* n = Nation();
    if (!edNation->edit->text().trimmed().isEmpty() && n && n->fPlz_zwingend_anlegen) {
        // For a nation whose postcodes have to be on file, the register is asked first and the
        // selection opens when it has no match.
        auto p = PlzSuchen(n, plz);
        if (!p)
            p = PlzWaehlen(edPlz, n, plz, QString());
        // Nothing chosen: the address keeps its nation and the postcode as typed.
        if (p)
            plzUebernehmen(*p);
    } else {
        QString ort, vorwahl;
        // The nation may be null in this branch, so the text of the nation field is passed along
        // with it.
        if (PostleitzahlNachschlagen(edNation->edit->text().trimmed().toUpper(), plz, n, ort, vorwahl)) {
            edOrt->setText(ort);
            SetDirtyData(true);
        }
    }
    if (!edTelefon1->text().trimmed().isEmpty())
        return;
    // The nation's prefix also beside a postcode the register does not know.
    QString ort, vorwahl;
    // Looked up again with fresh values, because plzUebernehmen may have replaced nation and
    // postcode; the earlier pointer n may no longer be valid. The nation's own prefix steps in
    // when the look-up fails, with a blank added so that "+43" becomes "+43 " and the number can
    // follow.
    if (!PostleitzahlNachschlagen(edNation->edit->text().trimmed().toUpper(), edPlz->text().trimmed(), Nation(), ort, vorwahl)
        && Nation() && !Nation()->LInt_Telefonvorwahl().trimmed().isEmpty())
        vorwahl = Nation()->LInt_Telefonvorwahl().trimmed() + u' ';
    if (!vorwahl.isEmpty()) {
        edTelefon1->setText(vorwahl);
        SetDirtyData(true);
    }
}

// Derives the BIC from the IBAN's sort code when the user leaves the account field. It applies to
// the combination of IBAN and BIC with a nation set.
void TfmAdresseQuickD::edBankkontoExit()
{
    if (!Nation() || eingabeart() != beIBAN || !rbBIC->isChecked())
        return;
    const QString blz = blzAusIBAN();
    // fOrigIBANToBlz is the sort code from entering the field or from the last search. If it is
    // unchanged, a BIC the user corrected by hand is kept, even when the account part of the IBAN
    // was edited.
    if (blz.isEmpty() || blz == fOrigIBANToBlz)
        return;
    // The old BIC belongs to another sort code, so it goes before the search and cannot survive a
    // search without a hit.
    edBankBlz->clear();
    // The first bank of the nation with the IBAN's sort code that has a BIC names it.
    const QString nation = Nation()->LCode().trimmed();
    TBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseBank::MakeKeyBankleitzahl(k, key, nation, blz, QString(), QString(), 0);
    b.GetPB()->SetKeyNo(k);
    b.GetPB()->keyBuffer() = key;
    // Starts at the key and walks on in key order. The walk does not stop by itself behind the
    // last matching bank, so nation and sort code are compared for each record. Banks without a
    // BIC are passed over.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (b.LNation_Code().trimmed() != nation || b.LBlz().trimmed() != blz)
            break;
        if (!b.LSwiftcode().trimmed().isEmpty()) {
            edBankBlz->setText(b.LSwiftcode().trimmed());
            break;
        }
    }
    // A stump of up to 7 characters leaves the bank empty, since more input is still expected.
    // With more than that the account is entered without a known bank.
    if (edBankBlz->text().isEmpty() && edBankkonto->text().trimmed().size() > 7)
        edBankBlz->setText(kOhne);
    fOrigIBANToBlz = blz;
}

bool TfmAdresseQuickD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Remembers the sort code on entry, so that edBankkontoExit can tell whether the bank part
        // has changed.
        if (watched == edBankkonto)
            fOrigIBANToBlz = blzAusIBAN();
        if (watched == edBankkonto || watched == edUIDNummer) {
            auto* e = static_cast<QLineEdit*>(watched);
            // The filter runs before the edit handles the focus, and tabbing in selects the text
            // then. The call is queued so that it comes after that selection and can undo it.
            QMetaObject::invokeMethod(e, [e] { kurzAmEnde(e, 4); }, Qt::QueuedConnection);
        }
    }
    return TFormCustomDetail::eventFilter(watched, event);
}

void TfmAdresseQuickD::uidVerlassen()
{
    const QString uid = edUIDNummer->text().trimmed();
    // The company look-up is for new partners whose first name is still empty. More than 6
    // characters are required, so a bare prefix such as "ATU" does not start it.
    if (!edFirmenname1->text().trimmed().isEmpty() || uid.size() <= 6 || fMode >= dmChange)
        return;
    // Queued so that the focus change is finished before the look-up starts. The number is copied
    // into the lambda, because the field may have changed by then.
    QMetaObject::invokeMethod(
        this, [this, uid] { TApplication::Instance().Guard(this, [this, uid] { WMFirmendatenAbfrage(uid); }); }, Qt::QueuedConnection);
}

void TfmAdresseQuickD::WMFirmendatenAbfrage(const QString& eingabe)
{
    try {
        const QString uid = CleanUpUIDNr(eingabe).toUpper();
        TFirmenbuchAbfrageHlp fb;
        if (!FirmendatenAbfragen(uid, QString(), fb))
            return;
        edFirmenname1->setText(fb.FirmenName());
        edFirmenname2->clear();
        edFirmenname3->clear();
        QString iso = fb.FirmenNation().trimmed().toUpper();
        // The answer may name Austria by three letters, while nations are searched by their
        // two-letter code.
        if (iso == u"AUT")
            iso = QStringLiteral("AT");
        const QString antwortUID = CleanUpUIDNr(fb.UIDNr()).toUpper();
        // The country letters of the VAT id take precedence over the nation in the answer: a
        // number starting with "DE" selects the nation with that code. The id from the answer is
        // preferred to the typed one. Letters that match no nation leave the reported one in
        // force.
        if (auto uidNation = NationMitISO((antwortUID.isEmpty() ? uid : antwortUID).left(2)))
            iso = uidNation->LISO_Code().trimmed().toUpper();
        if (!antwortUID.isEmpty() && edUIDNummer->isEnabled())
            edUIDNummer->setText(antwortUID);
        if (auto n = NationMitISO(iso)) {
            const int32_t sprache = n->fSprache_ID;
            edNation->Setzen(std::unique_ptr<TRecord>(n->CreateCopy()));
            // Runs after the VAT id has been filled in. That text is then longer than a prefix, so
            // BankartNachNation leaves it alone.
            edNation->nachAenderung();
            // The first company salutation ("FI...") of the nation's language.
            auto sp = StammRecordZuID(TBaseSprache::StaticClass(), sprache);
            if (const int32_t code = FirmenAnrede(sp ? static_cast<TBaseSprache*>(sp.get())->LSprache() : QString()); code >= 0) {
                // A salutation number has a meaning within one language, so it is resolved after
                // the nation has been set.
                edAnrede->edit->setText(QString::number(code));
                edAnrede->Aufloesen(false);
            }
        }
        edPlz->setText(fb.FirmenPLZ());
        // Has to run between postcode and town. If the field for the town were filled first, it
        // would return at once and add no telephone prefix. The town from the answer then replaces
        // one taken from the register.
        edPlzExit();
        edOrt->setText(fb.FirmenOrt());
        edStrasse->setText(fb.FirmenStrasse());
        // The dialog has no field for this number, so it goes straight into the record;
        // inAdressdialog fetches it from there.
        GetAdresseRec()->SFirmenbuchnummer(fb.RegNo());
        SetDirtyData(true);
    } catch (const Exception&) {
        // Started on leaving the field the look-up stays silent; the fields keep what was typed.
    }
}

void TfmAdresseQuickD::sbKuUIDNrPruefungClick()
{
    UIDNummerOnlinePruefen(edUIDNummer->text());
}

void TfmAdresseQuickD::Validate()
{
    TFormCustomDetail::Validate();
    // Called for its exception: an unknown payment kind stops the save here, before data is
    // written.
    edZahlart->ID();
    const QString iban = BankkontoBereinigen(beIBAN, edBankkonto->text());
    // A bare country prefix or up to four characters raises no question. A longer IBAN that fails
    // the check is a warning, which the user can override.
    if (eingabeart() == beIBAN && iban.size() > 4 && ValidateIBAN(iban) != ibanOk
        && VtlMessageDlg(QStringLiteral("IBAN ist wahrscheinlich ungültig!\r\nWollen Sie trotzdem abspeichern?"), mtConfirmation, mbYesNo, 0)
               != mrYes)
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser"));
}

// Stores the bank connection and links it in the role. Address and role have to be written
// already, since the link is saved as an update of the role. Both Save and imAdressdialogSpeichern
// use it, with different role records.
void TfmAdresseQuickD::bankSchreiben(TRecord* rolle)
{
    TBankverbindungEingabe e;
    e.kontoverbindung = TKontoverbindung(kontoverbindung());
    e.eingabeart = TBankkontoeingabeart(eingabeart());
    e.konto = edBankkonto->text();
    QString text = edBankBlz->text().trimmed().toUpper();
    // An empty BIC is stored as the connection without a bank. For sort code and bank code an
    // empty text stays empty.
    if (text.isEmpty() && e.kontoverbindung == kvSwift)
        text = kOhne;
    e.bank = text;
    e.blz = blzAusIBAN();
    // The remembered bank is passed on only while the field still shows it. The pointer is
    // borrowed; fBank keeps the ownership.
    if (fBank && bankText(*fBank) == text)
        e.gewaehlt = fBank.get();
    // "OHNE" and a BIC the user agreed to enter go into the bank directory with this save.
    e.bankAnlegen = e.kontoverbindung == kvSwift && (text == kOhne || text == property("bicAnlegen").toString());
    // The mandate fields can still hold text after they were disabled, so the panel's state
    // decides and not their content.
    if (pnSEPA->isEnabled()) {
        e.mitMandat = true;
        e.mandatDatum = edSEPA_MandatDatum->GetAsDateTime();
        e.mandatsreferenz = edSEPA_Mandatsreferenz->text();
    }
    // An id of 0 means there is no connection to link, and the role stays as it was written.
    const int32_t id = BankverbindungSichern(*GetAdresseRec(), e, nullptr, AdresseSchreibSchritt());
    if (!id)
        return;
    if (fKunde)
        rolleAktualisieren<TKunde>(rolle, id, 0);
    else
        rolleAktualisieren<TLieferant>(rolle, id, 0);
}

// Works like bankSchreiben for the VAT id, and passes 0 for the bank so that the link set just
// before stays.
void TfmAdresseQuickD::uidSchreiben(TRecord* rolle)
{
    const int32_t id = UIDNummerAnlegen(*GetAdresseRec(), edUIDNummer->text(), 0, -1, -1, nullptr, AdresseSchreibSchritt());
    if (!id)
        return;
    if (fKunde)
        rolleAktualisieren<TKunde>(rolle, 0, id);
    else
        rolleAktualisieren<TLieferant>(rolle, 0, id);
}

void TfmAdresseQuickD::Save()
{
    // Address, role, bank connection and VAT id go in together or not at all.
    fAdresseAbgelehnt = true;
    // The flag set above stays on until address and role are written. An exception in this stretch
    // tells DoOk that the input can be carried into the full dialog.
    dsDataSource->Restore();
    // OK can be reached by keyboard without leaving the field, so typed text may not be resolved
    // yet. The payment terms are also resolved when there is no record for them.
    if (edZahlungsbed->edit->isModified() || !edZahlungsbed->Record())
        edZahlungsbed->Aufloesen(false);
    if (edBereich->edit->isModified())
        edBereich->Aufloesen(false);
    // Takes in the role's bound fields without checking, because look-ups, nation and payment kind
    // are still to come. ValidateEx below checks the role once it is complete.
    dsRolle->RestoreWoValidate();
    edZahlungsbed->Schreiben();
    edBereich->Schreiben();
    TRecord* rolle = dsRolle->GetDataRec();
    // The currency of the nation replaces the home currency given at the start.
    if (TBaseNation* n = Nation()) {
        if (fKunde)
            nachNation<TKunde>(rolle, n);
        else
            nachNation<TLieferant>(rolle, n);
    }
    if (fKunde) {
        // An empty payment kind keeps the value already in the role.
        static_cast<TKunde*>(rolle)->fZahlart_ID = edZahlart->ID() ? edZahlart->ID() : static_cast<TKunde*>(rolle)->fZahlart_ID;
        static_cast<TKunde*>(rolle)->fEinmalkunde = cbEinmalkunde->isChecked();
    } else {
        static_cast<TLieferant*>(rolle)->fZahlart_ID = edZahlart->ID() ? edZahlart->ID() : static_cast<TLieferant*>(rolle)->fZahlart_ID;
        static_cast<TLieferant*>(rolle)->fEinmallieferant = cbEinmallieferant->isChecked();
    }
    rolle->ValidateEx();
    TAdresseRollen r;
    r.adresse = GetAdresseRec();
    r.adresseNeu = true;
    // Only the active side is filled in, so the other role is not requested.
    TAdresseRolle& eigene = fKunde ? r.kunde : r.lieferant;
    eigene.rec = rolle;
    eigene.gewaehlt = true;
    eigene.neu = true;
    if (fKunde)
        r.adresse->fIst_Lieferadresse = true;
    try {
        AdresseRollenSchreiben(r);
    } catch (const EMkError& e) {
        // Status 5 is reported as an address that exists already; other statuses keep their own
        // message. Both leave the flag on, so DoOk offers the full dialog.
        if (e.GetStatus() == 5)
            throw EValidationViolation(QStringLiteral("%1 existiert bereits.").arg(r.adresse->IdText()));
        throw;
    }
    // Switched off before the bank connection and VAT id. A failure there is no fault of the
    // address and goes back to this dialog.
    fAdresseAbgelehnt = false;
    bankSchreiben(rolle);
    uidSchreiben(rolle);
    // Kept in the form for AdresseQuickAnlegen, which reads number and id after the dialog has
    // closed.
    fKtonr = fKunde ? static_cast<TKunde*>(rolle)->LKtonr().trimmed() : static_cast<TLieferant*>(rolle)->LKtonr().trimmed();
    fAdresseID = r.adresse->fID;
}

void TfmAdresseQuickD::DoOk()
{
    fAdresseAbgelehnt = false;
    try {
        TFormCustomDetail::DoOk();
    } catch (std::exception& e) {
        // An abort by the user, or an error from outside the address and role step, takes the
        // usual way.
        if (!fAdresseAbgelehnt || dynamic_cast<EAbort*>(&e))
            throw;
        fAdresseAbgelehnt = false;
        // The user is about to see the full dialog, so it need not open once more after the save.
        ShowDetails = false;
        // Ends the transaction before the message appears, so that none stays open while the
        // program waits for the user.
        AbortAnyTransaction();
        TApplication::Instance().HandleException(this, e);
        // The user corrects the address in the full dialog; given up there, nothing is created
        // and the quick dialog closes without asking again.
        const bool gespeichert = imAdressdialogSpeichern();
        SetDirtyData(false);
        SetModalResult(gespeichert ? mrOk : mrCancel);
    }
}

namespace {

// Copies the look-up's record into the other form's look-up and runs its reaction to a change.
void verweisUebernehmen(TStammVerweis* von, TStammVerweis* nach)
{
    // Each look-up owns its record, so the other form gets a copy. An empty look-up empties the
    // target as well.
    nach->Setzen(von->Record() ? std::unique_ptr<TRecord>(von->Record()->CreateCopy()) : nullptr);
    if (nach->nachAenderung)
        nach->nachAenderung();
}

// Whether the address has a record of R already (keyed by the address id first).
template <class R, class K>
bool adresseHat(int32_t adresseID, K key)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    key(r);
    // The read lands on the first record from the key onwards, which may belong to another
    // address. For address 120, a hit with 120 means yes; a hit with 121 means that 120 has none.
    r.GetPB()->Get(9);
    return r.GetPB()->status() == 0 && int32_t(r.fAdresse_ID) == adresseID;
}

} // namespace

void TfmAdresseQuickD::inAdressdialog(TfmAdresseD* fm)
{
    // The nation goes first, so that its reaction in the other form is over before the texts are
    // copied and what was typed here has the last word.
    verweisUebernehmen(edNation, fm->edNation);
    verweisUebernehmen(edAnrede, fm->edAnrede);
    const std::pair<TMkEdit*, TMkEdit*> texte[] = {
        {edFirmenname1, fm->edFirmenname1}, {edFirmenname2, fm->edFirmenname2}, {edFirmenname3, fm->edFirmenname3},
        {edStrasse, fm->edStrasse},         {edPlz, fm->edPlz},                 {edOrt, fm->edOrt},
        {edMatchcode, fm->edMatchcode},     {edTelefon1, fm->edTelefon1},       {edEMail, fm->edEMail}};
    for (const auto& [von, nach] : texte)
        nach->setText(von->text());
    QRadioButton* namen[] = {fm->rbAnzeigeFirmenname1, fm->rbAnzeigeFirmenname2, fm->rbAnzeigeFirmenname3};
    for (int i = 0; i < 3; ++i)
        if (rbName[i]->isChecked() && namen[i])
            namen[i]->setChecked(true);
    if (fm->edFirmenbuchnr)
        fm->edFirmenbuchnr->setText(GetAdresseRec()->LFirmenbuchnummer());
    // The home currency the partner starts in here goes along.
    TRecord* r = dsRolle->GetDataRec();
    const int32_t waehrung = fKunde ? int32_t(static_cast<TKunde*>(r)->fWaehrung_1_ID) : int32_t(static_cast<TLieferant*>(r)->fWaehrung_1_ID);
    TStammVerweis* edWaehrung = fKunde ? fm->edKuWaehrung : fm->edLiWaehrung;
    // A currency the full dialog has by now is kept; the one from here fills just an empty field.
    if (waehrung && !edWaehrung->Record()) {
        edWaehrung->Setzen(StammRecordZuID(WaehrungVerweis().recClass, waehrung));
        if (edWaehrung->nachAenderung)
            edWaehrung->nachAenderung();
    }
    verweisUebernehmen(edZahlungsbed, fKunde ? fm->edKuZahlungsbed : fm->edLiZahlungsbed);
    verweisUebernehmen(edBereich, fKunde ? fm->edKuBereich : fm->edLiBereich);
    (fKunde ? fm->edKuZahlart : fm->edLiZahlart)->setText(StammEnumKurz(edZahlart->ID()));
    (fKunde ? fm->cbKuEinmalkunde : fm->cbLiEinmallieferant)->setChecked((fKunde ? cbEinmalkunde : cbEinmallieferant)->isChecked());
    // The values were set by code and do not count as typing, so the form is marked as changed by
    // hand.
    fm->SetDirtyData(true);
}

// Lets the user finish the partner in the full dialog and then adds bank connection and VAT id.
// The result tells whether the partner was stored, and DoOk turns it into the modal result.
bool TfmAdresseQuickD::imAdressdialogSpeichern()
{
    std::unique_ptr<TfmAdresseD> fm(TFormBaseDetail::CreateForParent<TfmAdresseD>(this, nullptr));
    fm->fKundeChecked = fKunde;
    fm->fLieferantChecked = !fKunde;
    fm->LoadData(dmNewAndGoBack);
    inAdressdialog(fm.get());
    fm->SetTopLeftCenteredToMainForm();
    if (fm->ShowModal() != mrOk)
        return false;
    const int32_t id = fm->GetAdresse()->fID;
    fKtonr = (fKunde ? fm->edKuKtonr : fm->edLiKtonr)->text().trimmed();
    fAdresseID = id;
    // The bank connection and VAT id typed here follow, unless the address got its own there.
    GetAdresseRec()->CopyDataFrom(fm->GetAdresse());
    // The role is read back by the address id, because the full dialog stored its own record and
    // the one held here was not saved.
    std::unique_ptr<TRecord> rolle;
    if (fKunde)
        rolle = AdresseRolleLesen<TKunde>(id);
    else
        rolle = AdresseRolleLesen<TLieferant>(id);
    // Without a role of this side there is nothing to link to, but the address itself is stored,
    // so it counts as success.
    if (!rolle)
        return true;
    // The partner is already stored by the full dialog. This transaction covers just the bank
    // connection and the VAT id, so a failure undoes these two and leaves the partner in place.
    TApplication::Instance().Guard(this, [&] {
        BeginTransaction();
        try {
            // The lowest possible second key part makes the read start at the first bank record of
            // this address.
            if (!adresseHat<TAdresseBank>(id, [id](TAdresseBank& b) { b.SetKeyCode(id, INT32_MIN); }))
                bankSchreiben(rolle.get());
            if (!adresseHat<TAdresseUIDNR>(id, [id](TAdresseUIDNR& u) { u.SetKeyUID_Nummer(id, QString()); }))
                uidSchreiben(rolle.get());
            EndTransaction();
        } catch (...) {
            AbortAnyTransaction();
            throw;
        }
    });
    return true;
}

// Runs the dialog for one side and returns the new partner's number, or an empty text when it was
// not saved.
QString AdresseQuickAnlegen(bool kunde, QWidget* bei)
{
    std::unique_ptr<TfmAdresseQuickD> d(TFormBaseDetail::CreateForParent<TfmAdresseQuickD>(bei, nullptr));
    // The side is set before the dialog is shown, so that it opens with the right page, caption
    // and one-time box.
    d->SetFuer_Kunde(kunde);
    if (d->ShowData(dmNewAndGoBack) != mrOk)
        return QString();
    // The one-time box is remembered once the partner is stored, outside its transaction.
    d->EinmalProfil(false);
    // Everything needed afterwards is copied out first, because the quick dialog is destroyed
    // before the full one opens.
    const QString nummer = d->Ktonr();
    const int32_t id = d->AdresseID();
    const bool details = d->ShowDetails;
    d.reset();
    // "&OK+ Details": the new partner in the full address dialog.
    if (details && id)
        TfmAdresseD::Zeigen(id, bei);
    return nummer;
}
