/*
 * Runs the dialog that edits one address together with its customer, vendor and prospect records,
 * each held by its own data source. Reading the address pulls the role records in through
 * nachAdresseGelesen, and nachRefresh fills the controls that are not bound to a field. Saving
 * goes the other way: Validate checks the input, speichern moves it into the records and hands
 * them to AdresseRollenSchreiben, and DoSave reads the stored state back. Whether a role is
 * inserted or updated rests on its source's insertAtSave flag, so code that loads or initialises a
 * role has to set it.
 */
#include "app/addresses/FAdresseD.h"
#include "app/masterdata/BelegarchivRelation.h"

#include "app/addresses/AdresseRollen.h"
#include "app/addresses/AdresseUID.h"
#include "app/addresses/AdresseWaehlen.h"
#include "app/addresses/FKundeAusdruckeD.h"
#include "app/addresses/FLieferadresseKundeB.h"
#include "app/addresses/FAdresseB.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FVertreter.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/masterdata/FPersonenEBKonto.h"
#include "app/vat/FirmenbuchAbfrage.h"
#include "app/vat/UIDBatchCheck.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/services/QxrLib.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/journalKorrekturService.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/records/SSMkAccSchema.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/UIDNRPruefen.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FAdresseBank.h"
#include "app/masterdata/FBereich.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FAdresseUidnr.h"
#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FNotiz.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/masterdata/FVZOptionen.h"
#include "app/masterdata/FZahlgruppe.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/MkCtrls.h"
#include "base/records/Filters.h"
#include "base/values/Values.h"
#include "datamodel/layouts/LayoutBase.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <cstring>
#include <tuple>
#include <type_traits>

namespace {

// The text shown in place of a number that has not been handed out yet. Input is upper-cased
// before it is compared with it and is turned back into an empty string before it reaches a
// record, so "auto" typed by hand means the same and the word itself is not stored.
const QString kAuto = QStringLiteral("AUTO");

template <class B>
TFormClass zbBrowse()
{
    return TFormClass::Of<B>();
}

// Names a field in an error message by what the user reads beside it: "K&onto:" gives 'Konto'. It
// depends on setBuddy having been called when the field was built; a field that is no label's
// buddy gives an empty string.
QString labelName(QLineEdit* ed)
{
    // The caption of the field's label without "&" and the closing colon, in single quotes.
    for (QLabel* l : ed->window()->findChildren<QLabel*>())
        if (l->buddy() == ed) {
            QString t = l->text().remove(u'&');
            if (t.endsWith(u':'))
                t.chop(1);
            return u'\'' + t + u'\'';
        }
    return QString();
}

// A control bound to a field of a role record, with its label in the page's layout.
template <class E>
E* rollenFeld(TFormCustomDetail* form, TMkDataSource* ds, QFormLayout* l, const char* name, const char* feld, const char* caption)
{
    // Builds a control for one role record and adds its row to the page. A button carries its
    // caption itself and gets no label; other fields get a label whose buddy link labelName relies
    // on. The signals clicked and textEdited fire for user input, not for setChecked or setText,
    // so filling the form from a record does not mark it as changed.
    E* e = nullptr;
    if constexpr (std::is_base_of_v<QAbstractButton, E>) {
        e = new E(QString::fromUtf8(caption), form->pnClient);
        l->addRow(QString(), e);
        QObject::connect(e, &QAbstractButton::clicked, form, [form] { form->SetDirtyData(true); });
    } else {
        e = new E(form->pnClient);
        auto* lb = new QLabel(QString::fromUtf8(caption), form->pnClient);
        lb->setBuddy(e);
        l->addRow(lb, e);
        QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    }
    e->setObjectName(QString::fromLatin1(name));
    // Amounts stored in two currencies have no field of their own: the form moves them.
    if (feld) {
        e->Data()->SetDataSource(ds);
        e->Data()->SetFieldName(QString::fromLatin1(feld));
    }
    return e;
}

TMkNumericEdit* betragFeld(TFormCustomDetail* form, TMkDataSource* ds, QFormLayout* l, const char* name, const char* feld,
                           const char* caption, int dezimalen = 2, bool vorzeichen = true)
{
    // The defaults give a signed amount with two decimals. The vendor's price list asks for no
    // decimals and no sign, the insurance deductible for three decimals. With feld null the field
    // is bound to nothing, and its amount has to be moved by seitenAnzeigen and seitenSchreiben.
    auto* e = rollenFeld<TMkNumericEdit>(form, ds, l, name, feld, caption);
    e->SetDecimalLen(dezimalen);
    e->SetPunctuated(true);
    e->SetSigned(vorzeichen);
    return e;
}

// "Privat" and "Firma" of one page, side by side.
std::pair<QRadioButton*, QRadioButton*> privatFirma(TFormCustomDetail* form, QFormLayout* l, const char* privat, const char* firma,
                                                    bool firmaZuerst)
{
    // Both buttons sit in a small widget of their own because Qt makes radio buttons exclusive
    // among those with the same parent. The pair on the customer page and the pair on the prospect
    // page therefore do not switch each other off. firmaZuerst changes the order on screen; the
    // returned pair has Privat first either way.
    auto* w = new QWidget(form->pnClient);
    auto* hl = new QHBoxLayout(w);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* p = new QRadioButton(QStringLiteral("Privat"), w);
    p->setObjectName(QString::fromLatin1(privat));
    auto* f = new QRadioButton(QStringLiteral("Firma"), w);
    f->setObjectName(QString::fromLatin1(firma));
    hl->addWidget(firmaZuerst ? f : p);
    hl->addWidget(firmaZuerst ? p : f);
    hl->addStretch(1);
    l->addRow(QString(), w);
    for (QRadioButton* b : {p, f})
        QObject::connect(b, &QRadioButton::clicked, form, [form] { form->SetDirtyData(true); });
    return {p, f};
}

// The classification references of the three roles carry the code beside the ID under the same names.
#define ROLLEN_CODE_SETZER(Quelle, Feld)                                \
    [](TRecord* q, TRecord* z, auto* rolle) {                           \
        auto* c = static_cast<Quelle*>(q);                              \
        rolle->f##Feld##_ID = c ? int32_t(c->fID) : 0;                  \
        rolle->f##Feld##_Code = c ? int32_t(c->fCode) : 0;              \
        (void)z;                                                        \
    }

// Wraps a setter written for any role into the signature that a TStammVerweis expects. The target
// is cast to R without a check, so the field's data source must hold records of that class. The
// setters made by ROLLEN_CODE_SETZER set id and code together, both to 0 when the source record is
// null, which keeps the two in step.
template <class R, class F>
std::function<void(TRecord*, TRecord*)> rollenSetzer(F f)
{
    return [f](TRecord* q, TRecord* z) { f(q, z, static_cast<R*>(z)); };
}

// The role record of another address that has the match code (its identification), else empty.
template <class R>
QString matchcodeVergeben(const QString& matchcode, int32_t eigeneAdresse)
{
    // The key is chosen at compile time by the role's class. Finding the address's own record is
    // no conflict: with eigeneAdresse 12, a hit on address 12 gives an empty string, and a hit on
    // address 30 gives that record's IdText for the message. A new address passes id 0, so a hit
    // counts as somebody else's.
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    if constexpr (std::is_base_of_v<TBaseKunde, R>)
        r.SetKeyKunde_Matchcode(matchcode);
    else
        r.SetKeyLieferant_Matchcode(matchcode);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 && r.fAdresse_ID != eigeneAdresse ? r.IdText() : QString();
}

// A role's limit in the home currency with its value in the client's alternative currency at the
// buying rate without a date; a failed conversion changes nothing, and nothing needs a rate for 0.
template <class R>
void kreditlimitSetzen(R* rolle, Currency betrag)
{
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    const TWaehrungDaten* alternativ = mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr;
    // The conversion comes before either setter is called. If it throws, the record keeps its old
    // pair of amounts instead of one new and one old. Without a home or an alternative currency,
    // and for an amount of 0, the same amount is stored in both places.
    const Currency andere = betrag == Currency() || !inland || !alternativ ? betrag : WaehrungUmrechnenAnkauf(betrag, inland, alternativ);
    rolle->SKreditlimit(betrag);
    rolle->SKreditlimit_Alternativ(andere);
}

template <class R>
bool ktonrVergeben(const QString& ktonr, int32_t eigeneAdresse)
{
    // Looks the number up in the table of R, so customers and vendors are checked apart from each
    // other and one number may stand on both sides. The address's own record does not count as
    // taken, which lets an unchanged number pass at each later save.
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKtonr(ktonr);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 && r.fAdresse_ID != eigeneAdresse;
}

} // namespace

// Payment terms of one side, named by their code.
TStammVerweis::TDef ZahlungsbedingungVerweis(bool fuerKunde)
{
    // The side is a component of the key, so code 10 of a customer and code 10 of a vendor are two
    // different terms. Text that is not a number is looked up as code 0, because toInt answers 0
    // for it.
    return {TBaseZahlungsbedingung::StaticClass(),
            fuerKunde ? zbBrowse<TfmKUZahlungsbedingungB> : zbBrowse<TfmLIZahlungsbedingungB>,
            [fuerKunde](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseZahlungsbedingung::MakeKeyCode(k, key, fuerKunde, t.toInt()); },
            [](TRecord* r) { return QString::number(static_cast<TBaseZahlungsbedingung*>(r)->fCode); },
            [](TRecord* r) { return static_cast<TBaseZahlungsbedingung*>(r)->LBezeichnung(); }};
}

TMkEdit* AdresseFeld(TFormCustomDetail* form, TMkDataSource* ds, QFormLayout* l, const char* name, const char* feldName, const char* caption,
              int laenge)
{
    // feldName ties the edit to a field of the source's record class and has to match the name in
    // the dictionary. Qt cuts text longer than laenge also when the program sets it, so a limit
    // shorter than the stored field would shorten values on display.
    auto* e = new TMkEdit(form->pnClient);
    e->setObjectName(QString::fromLatin1(name));
    e->Data()->SetDataSource(ds);
    e->Data()->SetFieldName(QString::fromLatin1(feldName));
    e->setMaxLength(laenge);
    auto* lb = new QLabel(QString::fromUtf8(caption), form->pnClient);
    lb->setBuddy(e);
    l->addRow(lb, e);
    QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    return e;
}

TMkDataSource* AdresseDatenquelle(QObject* owner, const char* name, TRecordClass cls)
{
    // The record class given here is what the typed getters such as GetKunde rely on: they cast
    // the source's record without a check.
    auto* ds = new TMkDataSource(owner);
    ds->setObjectName(QString::fromLatin1(name));
    ds->SetDictionary(dbMandant);
    ds->SetRecClass(cls);
    return ds;
}

void AdresseOPBearbeiten(int32_t kontoID, QWidget* owner, const QRect& unter)
{
    // The account is read into a local record that is handed to the editor by pointer. That works
    // because the editor is shown modally and, being declared later, is destroyed before k when
    // the function ends. An id without an account raises the exception before a window opens.
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Das Konto existiert nicht."));
    std::unique_ptr<TfmOPHeaderEditorB> b(TFormBaseBrowse::CreateAsSelect<TfmOPHeaderEditorB>(owner, bsBrowse));
    b->SFuerKonto(&k);
    b->ShowModalAndBrowse(unter);
}

TfmAdresseD::TfmAdresseD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmAdresseD"));
    setWindowTitle(QStringLiteral("Adresse"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAdresse::StaticClass());
    auto quelle = [this](const char* name, TRecordClass cls) { return AdresseDatenquelle(this, name, cls); };
    dsKunde = quelle("dsKunde", TKunde::StaticClass());
    dsLieferant = quelle("dsLieferant", TLieferant::StaticClass());
    dsInteressent = quelle("dsInteressent", TInteressent::StaticClass());
    // Each filter is a range on a role's flag with both ends set to true, so it keeps the
    // addresses that have the role. SetupFilter picks one of them by the list the dialog was
    // opened from.
    const auto rolleFilter = [this](const char* name, const char* feld) {
        auto* fi = new TMkFilter(this);
        fi->setObjectName(QString::fromLatin1(name));
        fi->SetDataSource(dsDataSource);
        fi->GetValueFilter()->AddRange(QString::fromLatin1(feld), TValueBoolean::CreateAsCopy(true).release(),
                                       TValueBoolean::CreateAsCopy(true).release(), true);
        return fi;
    };
    fiKunde = rolleFilter("fiKunde", "Ist_Kunde");
    fiLieferant = rolleFilter("fiLieferant", "Ist_Lieferant");

    // The user's own bar of the form's actions, kept in the profile.
    atbAktionsleiste = new QToolBar(this);
    atbAktionsleiste->setObjectName(QStringLiteral("atbAktionsleiste"));
    atbAktionsleiste->setWindowTitle(QStringLiteral("Aktionsleiste"));
    if (auto* l = qobject_cast<QBoxLayout*>(layout()))
        l->insertWidget(0, atbAktionsleiste);

    auto* haupt = new QHBoxLayout(pnClient);
    // The address panel: names, street, nation and place, and the role boxes.
    auto* gx = new QWidget(pnClient);
    gx->setObjectName(QStringLiteral("gxAdresse"));
    auto* f = new QFormLayout(gx);
    edMatchcode = AdresseFeld(this, dsDataSource, f, "edMatchcode", "Matchcode", "Matc&hcode:", 20);
    StammGross(edMatchcode);
    // Numbers are handed out by the address itself: the field only shows it ("AUTO" until then).
    edNummer = new TMkEdit(gx);
    edNummer->setObjectName(QStringLiteral("edNummer"));
    edNummer->setMaxLength(12);
    StammGross(edNummer);
    edNummer->setEnabled(false);
    f->addRow(QStringLiteral("Nr.:"), edNummer);
    connect(edNummer, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    edFirmenname1 = AdresseFeld(this, dsDataSource, f, "edFirmenname1", "Firmenname_1", "&Name:", 50);
    edFirmenname2 = AdresseFeld(this, dsDataSource, f, "edFirmenname2", "Firmenname_2", "Name &2:", 50);
    edFirmenname3 = AdresseFeld(this, dsDataSource, f, "edFirmenname3", "Firmenname_3", "Name &3:", 50);
    edStrasse = AdresseFeld(this, dsDataSource, f, "edStrasse", "Strasse", "Straße:", 50);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* nation, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SNation(static_cast<TBaseNation*>(nation)); };
    edPlz = AdresseFeld(this, dsDataSource, f, "edPlz", "Plz", "&Plz/Ort:", 8);
    StammGross(edPlz);
    edOrt = AdresseFeld(this, dsDataSource, f, "edOrt", "Ort", "", 30);
    // Comes after the nation, postcode and town fields exist, because the method moves two of them
    // into one row and follows the text of the third.
    plzOrtZeile(f);
    connect(edPlz, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { edPlzExit(); }); });
    plzWahlKnopf(edPlz, "acPlzWaehlen", [this] { edPlzSelect(); });
    // The look-up of the salutation depends on the language entered. The lambda reads edSprache
    // when the look-up runs, so it does not matter that this field is created a few lines further
    // down, as long as no look-up happens before that.
    const TStammVerweis::TDef anrede = AnredeVerweis([this] { return edSprache->edit->text().trimmed().toUpper(); });
    edAnrede = new TStammVerweis(this, f, "edAnrede", QStringLiteral("Anrede:"), "Anrede_ID", anrede, 3);
    edAnrede->schreiben = [](TRecord* an, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SAnrede(static_cast<TBaseAnrede*>(an)); };
    edAnrede->nachAenderung = [this] { edAnredeNachAenderung(); };
    edSprache = new TStammVerweis(this, f, "edSprache", QStringLiteral("S&prache:"), "Sprache_ID", SpracheVerweis(), 3);
    edSprache->schreiben = [](TRecord* sp, TRecord* ziel) { static_cast<TAdresse*>(ziel)->SSprache(static_cast<TBaseSprache*>(sp)); };
    auto* rollen = new QWidget(gx);
    auto* rl = new QHBoxLayout(rollen);
    rl->setContentsMargins(0, 0, 0, 0);
    cbKunde = new QCheckBox(QStringLiteral("K&unde"), rollen);
    cbKunde->setObjectName(QStringLiteral("cbKunde"));
    cbLieferant = new QCheckBox(QStringLiteral("Lie&ferant"), rollen);
    cbLieferant->setObjectName(QStringLiteral("cbLieferant"));
    cbInteressent = new QCheckBox(QStringLiteral("Interessen&t"), rollen);
    cbInteressent->setObjectName(QStringLiteral("cbInteressent"));
    cbLieferadresse = new TMkCheckBox(QStringLiteral("Lieferadre&sse"), rollen);
    cbLieferadresse->setObjectName(QStringLiteral("cbLieferadresse"));
    cbLieferadresse->Data()->SetDataSource(dsDataSource);
    cbLieferadresse->Data()->SetFieldName(QStringLiteral("Ist_Lieferadresse"));
    for (QCheckBox* c : {cbKunde, cbLieferant, cbInteressent, static_cast<QCheckBox*>(cbLieferadresse)})
        rl->addWidget(c);
    // Kept with the address as stored; not offered to the user.
    cbDublette = new TMkCheckBox(QStringLiteral("Dublette"), rollen);
    cbDublette->setObjectName(QStringLiteral("cbDublette"));
    cbDublette->Data()->SetDataSource(dsDataSource);
    cbDublette->Data()->SetFieldName(QStringLiteral("Dublette"));
    cbDublette->setVisible(false);
    cbDublette->setEnabled(false);
    f->addRow(QString(), rollen);
    haupt->addWidget(gx, 1);
    connect(cbKunde, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbKundeClick(); }); });
    connect(cbLieferant, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbLieferantClick(); }); });
    connect(cbInteressent, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { cbInteressentClick(); }); });
    connect(cbLieferadresse, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });

    pcAdresse = new QTabWidget(pnClient);
    pcAdresse->setObjectName(QStringLiteral("pcAdresse"));
    connect(pcAdresse, &QTabWidget::currentChanged, this, [this] { TApplication::Instance().Guard(this, [this] { pcAdresseChange(); }); });
    // Adds a page and returns its form layout; callers get the page widget back with
    // parentWidget(). Tabs appear in the order of the calls. kundenSeiten, lieferantenSeiten and
    // interessentenSeiten receive this function and add their own pages with it, so moving one of
    // those calls also moves the tabs.
    std::function<QFormLayout*(const char*, const char*)> seite = [this](const char* name, const char* caption) {
        auto* w = new QWidget(pcAdresse);
        w->setObjectName(QString::fromLatin1(name));
        pcAdresse->addTab(w, QString::fromUtf8(caption));
        return new QFormLayout(w);
    };
    QFormLayout* d = seite("tsAdresseDetail", "Adress&detail");
    tsAdresseDetail = pcAdresse->widget(0);
    // Each phone number with its dial button and the "SMS..." button, which has no function.
    auto telefon = [this, d](const char* name, const char* feld, const char* caption, const char* waehlen, const char* sms,
                             QPushButton*& knopf) {
        // knopf is a reference to the member that receives the button, while the click handler
        // captures the edit itself. The number dialled is therefore the text at the time of the
        // click, saved or not.
        TMkEdit* e = AdresseFeld(this, dsDataSource, d, name, feld, caption, 30);
        auto* zeile = new QWidget(tsAdresseDetail);
        auto* zl = new QHBoxLayout(zeile);
        zl->setContentsMargins(0, 0, 0, 0);
        knopf = new QPushButton(QStringLiteral("Wählen..."), zeile);
        knopf->setObjectName(QString::fromLatin1(waehlen));
        auto* nbSMS = new QPushButton(QStringLiteral("SMS..."), zeile);
        nbSMS->setObjectName(QString::fromLatin1(sms));
        nbSMS->setEnabled(false);
        zl->addWidget(knopf);
        zl->addWidget(nbSMS);
        zl->addStretch(1);
        d->addRow(QString(), zeile);
        connect(knopf, &QPushButton::clicked, this, [this, e] {
            TApplication::Instance().Guard(this, [this, e] {
                AdresseNummerWaehlen(TApplication::Instance().MainForm(), e->text().trimmed(), edFirmenname1->text().trimmed(),
                                     GetAdresse(), nullptr);
            });
        });
        knopfFolgtFeld(knopf, e);
        return e;
    };
    edTelefon1 = telefon("edTelefon1", "Telefon_1", "Telefon &1:", "nbWaehlen", "nbSMS1", nbWaehlen);
    edTelefon2 = telefon("edTelefon2", "Telefon_2", "Telefon &2:", "nbWaehlen2", "nbSMS2", nbWaehlen2);
    edFax = AdresseFeld(this, dsDataSource, d, "edFax", "Fax", "Fa&x:", 30);
    edEMail = AdresseFeld(this, dsDataSource, d, "edEMail", "E_Mail", "E-Mail:", 100);
    edHomepage = AdresseFeld(this, dsDataSource, d, "edHomepage", "Homepage", "Homepage:", 50);
    edFirmenbuchnr = AdresseFeld(this, dsDataSource, d, "edFirmenbuchnr", "Firmenbuchnummer", "Firmenbuchnr.:", 20);
    // A new address without a name can be filled from its register number alone. The look-up
    // starts with an empty VAT id, which makes FirmendatenAbfragen use the register number, and it
    // takes the data over without asking. Once a name is entered, leaving the field starts
    // nothing.
    connect(edFirmenbuchnr, &QLineEdit::editingFinished, this, [this] {
        if (edFirmenname1->text().trimmed().isEmpty() && !edFirmenbuchnr->text().trimmed().isEmpty() && fMode < dmChange)
            FirmendatenAbfrageStarten(QString(), false);
    });
    edLAUIDNummer = uidFeld(d, nullptr, "edLAUIDNummer", "UID-Nr.:", "LAAdresse_UIDNR_ID", nullptr, nullptr, lbLAUIDPruefung,
                            "lbLAUIDPruefung");
    detailFelderAnlegen(f, d);

    // An account field is a plain edit without a data source, because it shows AUTO for an empty
    // number. kontoAnzeigen and kontoSchreiben move the value between field and record.
    auto konto = [this](QFormLayout* l, const char* name, const char* caption) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(12);
        auto* lb = new QLabel(QString::fromUtf8(caption), pnClient);
        lb->setBuddy(e);
        l->addRow(lb, e);
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        return e;
    };
    auto verweis = [this](QFormLayout* l, TMkDataSource* ds, const char* name, const QString& caption, const char* idFeld,
                          const TStammVerweis::TDef& def, int laenge) {
        auto* v = new TStammVerweis(this, l, name, caption, idFeld, def, laenge);
        v->quelle = ds;
        return v;
    };
    QFormLayout* ku = seite("tsKundenAdresse", "&Kunde ->");
    tsKundenAdresse = ku->parentWidget();
    edKuKtonr = konto(ku, "edKuKtonr", "&Konto:");
    edKuWaehrung = verweis(ku, dsKunde, "edKuWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    edKuZahlungsbed = verweis(ku, dsKunde, "edKuZahlungsbed", QStringLiteral("&Zahlungsbedingung:"), "Zahlungsbed_ID",
                              ZahlungsbedingungVerweis(true), 5);
    edKUUIDNummer = uidFeld(ku, dsKunde, "edKUUIDNummer", "UID-Nr:", "Adresse_UIDNR_ID", &sbKuUIDNrPruefung, "sbKuUIDNrPruefung",
                            lbKUUIDPruefung, "lbKUUIDPruefung");
    kundenHauptseite(ku);
    kundenSeiten(seite);
    QFormLayout* li = seite("tsLieferantenAdresse", "Liefera&nt ->");
    tsLieferantenAdresse = li->parentWidget();
    edLiKtonr = konto(li, "edLiKtonr", "K&onto:");
    edLiWaehrung = verweis(li, dsLieferant, "edLiWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    edLiZahlungsbed = verweis(li, dsLieferant, "edLiZahlungsbed", QStringLiteral("&Zahlungsbedingung:"), "Zahlungsbed_ID",
                              ZahlungsbedingungVerweis(false), 5);
    edLiUidNr = uidFeld(li, dsLieferant, "edLiUidNr", "UID-Nr:", "Adresse_UIDNR_ID", &sbLiUIDNrPruefung, "sbLiUIDNrPruefung",
                        lbLIUIDPruefung, "lbLIUIDPruefung");
    lieferantenHauptseite(li);
    lieferantenSeiten(seite);
    connect(edKuKtonr, &QLineEdit::textEdited, this, [this] { nummerNachKonto(true); });
    connect(edLiKtonr, &QLineEdit::textEdited, this, [this] { nummerNachKonto(false); });
    QFormLayout* in = seite("tsInteressent", "&Interessent");
    tsInteressent = in->parentWidget();
    edInWaehrung = verweis(in, dsInteressent, "edInWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    // The last handler reads edInEuroumst through this when it runs. It cannot capture the
    // pointer, because the member is assigned by this very statement.
    edInEuroumst = rollenEnum(in, dsInteressent, "edInEuroumst", "Euroumst.:", EIDTAutoEuro,
                              [](TRecord* r) { return &static_cast<TInteressent*>(r)->fWaehrung_Auto_ID; }, 5,
                              [this] { euroumstGewaehlt(edInEuroumst, dsInteressent); });
    edInKreditlimit = betragFeld(this, dsInteressent, in, "edInKreditlimit", nullptr, "Kreditlimit:");
    lbInKreditlimitWaehrung = waehrungsName(in, edInKreditlimit, "lbInKreditlimitWaehrung");
    kreditlimitVerlassen(edInKreditlimit);
    edInWaehrung->nachAenderung = [this] { euroumstAnpassen(); };
    edINUIDNummer = uidFeld(in, dsInteressent, "edINUIDNummer", "UID-Nr:", "Adresse_UIDNR_ID", &sbINUIDNrPruefung,
                            "sbINUIDNrPruefung", lbINUIDNrPruefung, "lbINUIDNrPruefung");
    interessentenSeiten(in, seite);
    haupt->addWidget(pcAdresse, 1);
    // Typing a VAT id passes it on in a chain: from the delivery address to the vendor, and
    // between vendor and customer in both directions. A number typed for the delivery address thus
    // reaches the customer's field through the vendor's. The prospect's field is not linked.
    uidSpiegeln(edLAUIDNummer, edLiUidNr);
    uidSpiegeln(edLiUidNr, edKUUIDNummer);
    uidSpiegeln(edKUUIDNummer, edLiUidNr);
    connect(cbLieferadresse, &QCheckBox::clicked, this, [this] { uidRegelnLieferadresse(); });
    // Set once the pages exist, since the handler touches fields on several of them. The language
    // and the roles not stored yet follow the nation first. The VAT rules come last, because
    // whether a number can be typed depends on the nation being an EU country.
    edNation->nachAenderung = [this] {
        edNationNachAenderung();
        neueRollenNachNation();
        russenAnpassen();
        uidRegelnKunde();
        uidRegelnLieferant();
        uidRegelnInteressent();
        uidRegelnLieferadresse();
    };

    // The buttons beside OK: contact persons, notes and the further functions.
    nbAnsprechpartner = new QPushButton(QStringLiteral("&Ansprechpartner..."), this);
    nbAnsprechpartner->setObjectName(QStringLiteral("nbAnsprechpartner"));
    nbNotizen = new QPushButton(QStringLiteral("&Notizen..."), this);
    nbNotizen->setObjectName(QStringLiteral("nbNotizen"));
    nbZusatzfunkt = new QPushButton(QStringLiteral("&Zusatzfunkt..."), this);
    nbZusatzfunkt->setObjectName(QStringLiteral("nbZusatzfunkt"));
    pmZusatzfunkt = new QMenu(this);
    pmZusatzfunkt->setObjectName(QStringLiteral("pmZusatzfunkt"));
    auto eintrag = [this](const char* name, const char* caption, auto handler) {
        auto* a = pmZusatzfunkt->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { TApplication::Instance().Guard(this, [this, handler] { handler(); }); });
        return a;
    };
    miBankverbindungen = eintrag("miBankverbindungen", "&Bankverbindungen...", [this] { miBankverbindungenClick(); });
    miUIDNummern = eintrag("miUIDNummern", "&UID-Nummern...", [this] { miUIDNummernClick(); });
    // The form's actions, which the action bar offers too; the menu entries run them.
    auto aktion = [this](const char* name, const char* kategorie, const char* caption, auto handler) {
        // The action becomes a direct child of alStdCommand, which is where Aktion looks for it by
        // its caption. Changing a caption therefore also changes how the action is found.
        auto* a = new QAction(QString::fromUtf8(caption), alStdCommand);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("Category", QString::fromUtf8(kategorie));
        connect(a, &QAction::triggered, this, [this, handler] { TApplication::Instance().Guard(this, [this, handler] { handler(); }); });
        return a;
    };
    miKuOPBearbeiten = aktion("acKuOPBearbeiten", "FIBU", "KU OP Bearbeiten", [this] { miOPBearbeitenClick(true); });
    miKuOPBearbeiten->setToolTip(QStringLiteral("Kunden Offene Posten"));
    miLiOPBearbeiten = aktion("acLiOPBearbeiten", "FIBU", "LI OP Bearbeiten", [this] { miOPBearbeitenClick(false); });
    // One pass per side gives names such as acKuProjekte and acLiProjekte. The byte arrays built
    // in the argument lists live until the call returns, and by then aktion has copied them into
    // strings.
    for (bool ku : {true, false}) {
        const char* p = ku ? "KU " : "LI ";
        const QByteArray n = ku ? "Ku" : "Li";
        aktion(("ac" + n + "Projekte").constData(), "FIBU", (QByteArray(p) + "Projekte").constData(), [this, ku] { miProjekteClick(ku); });
        aktion(("ac" + n + "Sammelkonten").constData(), "FIBU", (QByteArray(p) + "Sammelkonten").constData(),
               [this, ku] { miSammelkontenClick(ku); });
        aktion(("ac" + n + "Kontobewegungen").constData(), "FIBU", (QByteArray(p) + "Kontobewegungen").constData(),
               [this, ku] { miKontobewegungenClick(ku); });
        aktion(("ac" + n + "Massenversand").constData(), "FIBU", (QByteArray(p) + "Massenversand Einst.").constData(),
               [this, ku] { miMassenversandClick(ku); });
    }
    const char* const merkmale[][2] = {{"acKuMerkmale", "KU-Merkmale..."}, {"acLiMerkmale", "LI-Merkmale..."}, {"acInMerkmale", "IN-Merkmale..."}};
    // The action presses the page's own button instead of repeating its handler, so a disabled
    // button leaves the action without effect. The button is picked when the action runs, by the
    // index of the entry: 0 customer, 1 vendor, 2 prospect.
    for (int i = 0; i < 3; ++i)
        aktion(merkmale[i][0], "Zusatzfunktionen", merkmale[i][1], [this, i] {
            QPushButton* b = i == 0 ? nbKuMerkmale : i == 1 ? nbLiMerkmale : nbInMerkmale;
            if (b->isEnabled())
                b->click();
        });
    aktion("acAnschriftZwischenablage", "Zusatzfunktionen", "Anschrift in Zwischenablage", [this] { miAnschriftZwischenablageClick(); });
    // The data-protection functions come with a later part of the program.
    acDSGVO = aktion("acDSGVO", "Zusatzfunktionen", "DSGVO...", [] { NichtVerfuegbar(QStringLiteral("DSGVO...")); });
    seitenMenue(pmZusatzfunkt, fKuMenue, true, false);
    seitenMenue(pmZusatzfunkt, fLiMenue, false, false);
    miKunde = pmZusatzfunkt->addMenu(QStringLiteral("Kunde"));
    miKunde->setObjectName(QStringLiteral("miKunde"));
    seitenMenue(miKunde, fKuUnter, true, true);
    miLieferant = pmZusatzfunkt->addMenu(QStringLiteral("Lieferant"));
    miLieferant->setObjectName(QStringLiteral("miLieferant"));
    seitenMenue(miLieferant, fLiUnter, false, true);
    miERechnung = eintrag("miERechnung", "E-Rechnung Ansprechpartner...", [this] { miERechnungClick(); });
    miFirmendaten = eintrag("miFirmendaten", "", [this] { miFirmendatenClick(cbKunde->isChecked() ? 0 : 1); });
    miSammelkontoBereich = eintrag("miSammelkontoBereich", "Sammelkonto aus Bereich in alle Buchungsjahr übertragen",
                                   [this] { miSammelkontoBereichClick(); });
    nbZusatzfunkt->setMenu(pmZusatzfunkt);
    connect(pmZusatzfunkt, &QMenu::aboutToShow, this, [this] { ZusatzMenueAnpassen(); });
    nbBelegarchiv = BelegarchivButton(this);
    // Inserting at a rising position keeps the four buttons in this order, in front of what the
    // button row already holds.
    int pos = 0;
    for (QPushButton* b : {nbAnsprechpartner, nbNotizen, nbZusatzfunkt, nbBelegarchiv})
        Buttonleiste()->insertWidget(pos++, b);
    connect(nbAnsprechpartner, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { nbAnsprechpartnerClick(); }); });
    connect(nbNotizen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbNotizenClick(); }); });

    miAnschriftZwischenablage = pmDetail->addAction(QStringLiteral("Anschrift in Zwischenablage"));
    miAnschriftZwischenablage->setObjectName(QStringLiteral("miAnschriftZwischenablage"));
    connect(miAnschriftZwischenablage, &QAction::triggered, this,
            [this] { TApplication::Instance().Guard(this, [this] { miAnschriftZwischenablageClick(); }); });
    miGeloeschtkennzeichen = pmDetail->addMenu(QStringLiteral("Gelöschtkennzeichen"));
    miGeloeschtkennzeichen->setObjectName(QStringLiteral("miGeloeschtkennzeichen"));
    // Reading and initialising lead to the same handler: when the address record changes, the
    // three role records have to change with it, or the pages would go on showing the roles of the
    // previous address.
    dsDataSource->onAfterRead = TNotifyEvent(this, &TfmAdresseD::nachAdresseGelesen);
    dsDataSource->onAfterInit = TNotifyEvent(this, &TfmAdresseD::nachAdresseGelesen);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmAdresseD::nachRefresh);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) {
        // The nation brings its language to the record: the language field is written after it.
        edNation->Schreiben();
        edSprache->Schreiben();
        edAnrede->Schreiben();
        detailFelderSchreiben();
    });
    activeControls->activeAtNew = edMatchcode;
    activeControls->activeAtChange = edFirmenname1;
    resize(900, 480);
}

TfmAdresseD::~TfmAdresseD() = default;

// The casts in these getters hold because the constructor gave each source the matching record
// class. rolleLaden initialises a record also for a role the address does not have, so a record
// that is not null says nothing about the role being in use; the boxes and the address's flags
// tell that.
TAdresse* TfmAdresseD::GetAdresse() { return static_cast<TAdresse*>(dsDataSource->GetDataRec()); }
TKunde* TfmAdresseD::GetKunde() { return static_cast<TKunde*>(dsKunde->GetDataRec()); }
TLieferant* TfmAdresseD::GetLieferant() { return static_cast<TLieferant*>(dsLieferant->GetDataRec()); }
TInteressent* TfmAdresseD::GetInteressent() { return static_cast<TInteressent*>(dsInteressent->GetDataRec()); }

bool TfmAdresseD::Zeigen(int32_t adresseID, QWidget* owner, bool kunde, bool lieferant)
{
    // With an id the dialog opens for changing, and the role arguments have no effect. With 0 it
    // starts a new address, and the flags set before ShowData become the ticked boxes in Load. The
    // answer is true when the dialog ends with OK.
    std::unique_ptr<TfmAdresseD> d(TFormBaseDetail::CreateForParent<TfmAdresseD>(owner, nullptr));
    if (adresseID != 0) {
        int8_t k = 0;
        TBaseAdresse::MakeKeyID(k, d->keyBuffer, adresseID);
        d->keyNo = uint8_t(k);
        return d->ShowData(dmChange) == mrOk;
    }
    d->fKundeChecked = kunde;
    d->fLieferantChecked = lieferant;
    return d->ShowData(dmNewAndGoBack) == mrOk;
}

void TfmAdresseD::rolleLaden(TMkDataSource* ds, bool hat)
{
    // Brings one role source in line with the address just read. A role the address does not have,
    // or a new address, gives an empty record to be inserted at save. Otherwise the stored record
    // is loaded by the address id, and the mode decides: before dmChange its data are saved as a
    // new record, else the stored one is updated.
    TAdresse* a = GetAdresse();
    const bool neuerModus = fMode < dmChange;
    if (!hat || fMode == dmNew || fMode == dmNewAndGoBack) {
        ds->Init();
        ds->SetInsertAtSave(true);
        return;
    }
    int8_t k = 0;
    TKeyBuffer key {};
    // Every role table is keyed by the address id first.
    TBaseKunde::MakeKeyAdresseID(k, key, a->fID);
    // A role flag on the address without its record ends in status 4 and is treated like a role
    // not stored yet, so the next save inserts the record. Other errors go on to the caller.
    try {
        ds->Load(0, key, false);
        ds->SetInsertAtSave(neuerModus);
    } catch (const EMkError& e) {
        if (e.GetStatus() != 4)
            throw;
        ds->Init();
        ds->SetInsertAtSave(true);
    }
}

void TfmAdresseD::nachAdresseGelesen(QObject* sender)
{
    TFormBaseGeloeschtD::dsAfterRead(sender);
    TAdresse* a = GetAdresse();
    // fLaden keeps uidSpiegeln quiet while the records change. The roles must be loaded before
    // kopienErneuern copies them, and fOrigNationID has to come from the fresh address, because
    // DoBeforeSave compares the nation entered with it.
    fLaden = true;
    rolleLaden(dsKunde, a->fIst_Kunde);
    rolleLaden(dsLieferant, a->fIst_Lieferant);
    rolleLaden(dsInteressent, a->fIst_Interessent);
    if (fMode == dmModel)
        for (TMkDataSource* ds : {dsKunde, dsLieferant, dsInteressent})
            ds->GetDataRec()->DetailModelLoad();
    fOrigNationID = a->fNation_ID;
    kopienErneuern();
    fLaden = false;
}

void TfmAdresseD::kopienErneuern()
{
    // The copies are created at the first load and refilled afterwards; they are the state that
    // KopienGeaendert compares with. Refilling also clears both change flags, so a difference
    // forced with KopieGeaendert lasts until the next load or the end of a save.
    if (!ForigAdresse) {
        ForigAdresse = std::make_unique<TAdresse>();
        ForigKunde = std::make_unique<TKunde>();
        ForigLieferant = std::make_unique<TLieferant>();
    }
    fKopieKundeGeaendert = fKopieLieferantGeaendert = false;
    ForigAdresse->CopyDataFrom(GetAdresse());
    ForigKunde->CopyDataFrom(GetKunde());
    ForigLieferant->CopyDataFrom(GetLieferant());
}

void TfmAdresseD::KopieGeaendert(bool kunde)
{
    // A flag rather than a changed account number in the copy: a full-length number would lose it.
    (kunde ? fKopieKundeGeaendert : fKopieLieferantGeaendert) = true;
}

bool TfmAdresseD::KopienGeaendert()
{
    // Without copies the state counts as changed. A role is compared while its box is ticked, and
    // the prospect is not compared at all, so a change on the prospect's pages alone answers
    // false. DoSave decides by this answer whether the customer is exported.
    if (!ForigAdresse)
        return true;
    return (cbKunde->isChecked() && (fKopieKundeGeaendert || !GetKunde()->Equals(ForigKunde.get())))
           || (cbLieferant->isChecked() && (fKopieLieferantGeaendert || !GetLieferant()->Equals(ForigLieferant.get())))
           || !GetAdresse()->Equals(ForigAdresse.get());
}

void TfmAdresseD::kontoAnzeigen(TMkDataSource* ds, QLineEdit* ed)
{
    // Serves customer and vendor alike: the class of the record decides which getter is used. An
    // empty or blank number is shown as AUTO, which Validate accepts, while an empty field would
    // be refused.
    QString ktonr;
    if (auto* k = dynamic_cast<TBaseKunde*>(ds->GetDataRec()))
        ktonr = k->LKtonr().trimmed();
    else if (auto* l = dynamic_cast<TBaseLieferant*>(ds->GetDataRec()))
        ktonr = l->LKtonr().trimmed();
    ed->setText(ktonr.isEmpty() ? kAuto : ktonr);
}

void TfmAdresseD::kontoSchreiben(TMkDataSource* ds, QLineEdit* ed)
{
    // The reverse of kontoAnzeigen: " auto " is written as an empty number, and other text is
    // written trimmed but in the case it was typed, so " 20010 " becomes "20010".
    const QString t = ed->text().trimmed().toUpper() == kAuto ? QString() : ed->text().trimmed();
    if (auto* k = dynamic_cast<TBaseKunde*>(ds->GetDataRec()))
        k->SKtonr(t);
    else if (auto* l = dynamic_cast<TBaseLieferant*>(ds->GetDataRec()))
        l->SKtonr(t);
}

void TfmAdresseD::nachRefresh(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    // Fills what the data sources do not fill by themselves. The role sources are refreshed before
    // accounts and pages are shown, and the boxes are set before rollenSeiten, which decides by
    // them which tabs are visible. The VAT ids follow after that, because their rules look at the
    // boxes too.
    TAdresse* a = GetAdresse();
    edNation->Anzeigen();
    edSprache->Anzeigen();
    edAnrede->Anzeigen();
    edNummer->setText(a->LNummer().trimmed().isEmpty() ? kAuto : a->LNummer().trimmed());
    // When and by whom the address was created, on the detail pages of each role.
    const QDate angelegt = a->LAnlagedatum().ToDate();
    // A year of 1 or less counts as no date. The name of the user who created the address follows
    // after a blank; when there is no date, the trim below removes that leading blank.
    QString anlage = angelegt.isValid() && angelegt.year() > 1 ? angelegt.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    if (a->fBenutzer_ID != 0)
        if (auto b = StammRecordZuID(TSBenutzer::StaticClass(), a->fBenutzer_ID))
            anlage += u' ' + static_cast<TSBenutzer*>(b.get())->LName().trimmed();
    for (QLineEdit* e : {edKuAnlage, edLiAnlage, edInAnlage})
        e->setText(anlage.trimmed());
    // Numbers are handed out by the address; only the internal administration may set one.
    SecuritysafeSetEnabled(edNummer, InternerAdmin || InternerAdminAdresseNummer);
    for (TMkDataSource* ds : {dsKunde, dsLieferant, dsInteressent})
        ds->Refresh();
    kontoAnzeigen(dsKunde, edKuKtonr);
    kontoAnzeigen(dsLieferant, edLiKtonr);
    for (TStammVerweis* v : {edKuWaehrung, edKuZahlungsbed, edLiWaehrung, edLiZahlungsbed, edInWaehrung})
        v->Anzeigen();
    seitenAnzeigen();
    // A model brings its roles along.
    if (fMode >= dmModel) {
        cbKunde->setChecked(a->fIst_Kunde);
        cbLieferant->setChecked(a->fIst_Lieferant);
        cbInteressent->setChecked(a->fIst_Interessent);
    }
    // A stored customer or the delivery address of a customer keeps its delivery-address flag.
    cbLieferadresse->setEnabled(a->fID == 0 || (!a->fIst_Kunde && !a->LLieferadr_Adresse()));
    feldKnopfAnpassen(nbWaehlen, edTelefon1);
    feldKnopfAnpassen(nbWaehlen2, edTelefon2);
    rollenSeiten();
    uidAnzeigen();
    KnopfTexte();
    geloeschteRollenMenue();
    detailFelderAnzeigen();
}

namespace {

template <class R>
std::unique_ptr<R> geloeschteRolle(int32_t adresseID)
{
    // Gives the role record when it is flagged deleted, and null both when there is no record and
    // when the record is in use.
    auto r = AdresseRolleLesen<R>(adresseID);
    return r && r->fGeloescht ? std::move(r) : nullptr;
}

template <class R>
void rolleReaktivieren(int32_t adresseID, TLogical TBaseAdresseRow::*flag)
{
    // Clears the deleted flag of the role and sets the matching flag of the address. The caller
    // passes that flag as a member pointer, so one template serves the three roles. Both updates
    // rely on the transaction opened by miGeloeschtClick. If the role is no longer flagged
    // deleted, nothing is written.
    auto r = geloeschteRolle<R>(adresseID);
    if (!r)
        return;
    r->fGeloescht = false;
    r->GetPB()->Update();
    TAdresse a;
    a.SetKeyID(adresseID);
    a.GetPB()->Curr();
    a.*flag = true;
    a.GetPB()->Update();
}

} // namespace

void TfmAdresseD::geloeschteRollenMenue()
{
    miGeloeschtkennzeichen->clear();
    const int32_t id = GetAdresse()->fID;
    // The id is tested first, so an unsaved address reads no role tables. The index of a row is
    // handed to miGeloeschtClick as the role, where 0 means customer, 1 vendor and the rest
    // prospect; the order of this array must match it.
    const struct {
        bool da;
        const char* name;
        const char* text;
    } rollen[] = {{id && geloeschteRolle<TKunde>(id) != nullptr, "miKundeGeloescht", "Gelöscht - Kunde"},
                  {id && geloeschteRolle<TLieferant>(id) != nullptr, "miLieferantGeloescht", "Gelöscht - Lieferant"},
                  {id && geloeschteRolle<TInteressent>(id) != nullptr, "miInteressentGeloescht", "Gelöscht - Interessent"}};
    for (int i = 0; i < 3; ++i) {
        if (!rollen[i].da)
            continue;
        QAction* a = miGeloeschtkennzeichen->addAction(QString::fromUtf8(rollen[i].text));
        a->setObjectName(QString::fromLatin1(rollen[i].name));
        a->setCheckable(true);
        a->setChecked(true);
        connect(a, &QAction::triggered, this, [this, i] { TApplication::Instance().Guard(this, [this, i] { miGeloeschtClick(i); }); });
    }
    // Without an entry the whole submenu is hidden, so an address with no deleted role does not
    // offer an empty menu.
    const bool eintraege = !miGeloeschtkennzeichen->actions().isEmpty();
    miGeloeschtkennzeichen->menuAction()->setVisible(eintraege);
    miGeloeschtkennzeichen->menuAction()->setEnabled(eintraege);
}

void TfmAdresseD::miGeloeschtClick(int rolle)
{
    // Pending input is saved first, because the address is loaded anew at the end and unsaved
    // fields would be lost. If the user breaks off there, nothing is reactivated.
    if (!CheckSaved())
        return;
    const int32_t id = GetAdresse()->fID;
    // Role and address flag change together.
    BeginTransaction();
    try {
        if (rolle == 0)
            rolleReaktivieren<TKunde>(id, &TBaseAdresseRow::fIst_Kunde);
        else if (rolle == 1)
            rolleReaktivieren<TLieferant>(id, &TBaseAdresseRow::fIst_Lieferant);
        else
            rolleReaktivieren<TInteressent>(id, &TBaseAdresseRow::fIst_Interessent);
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAdresse::MakeKeyID(k, key, id);
    // The mode is set before the load, since rolleLaden decides by it whether the stored role is
    // read or an empty one is started. In a mode for new addresses the role just reactivated would
    // not appear.
    fMode = dmChange;
    dsDataSource->Load(k, key, false);
    dsDataSource->SetInsertAtSave(false);
}

void TfmAdresseD::DoLoad()
{
    TFormBaseGeloeschtD::DoLoad();
    // Data protection concerns stored addresses only.
    acDSGVO->setEnabled(GetAdresse()->fID != 0 && !dsDataSource->insertAtSave());
}

void TfmAdresseD::Load()
{
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    {
        // A new address is shown once, after its roles are ticked below: the load's own refresh
        // would read every reference and right of the form for nothing.
        const TNotifyEvent anzeigen = dsDataSource->onAfterRefresh;
        if (neu)
            dsDataSource->onAfterRefresh = TNotifyEvent();
        // The handler is put back also when the base class throws. Without it, later refreshes
        // would leave the controls that are not bound to a field unfilled.
        const auto zurueck = qScopeGuard([&] { dsDataSource->onAfterRefresh = anzeigen; });
        TFormBaseGeloeschtD::Load();
    }
    if (neu) {
        // The wishes of the caller become ticked boxes. A customer excludes the prospect, and it
        // also becomes a delivery address: with customer and prospect both wanted, the form starts
        // with a customer that is its own delivery address. The Refresh at the end is the one
        // display of the new address.
        cbKunde->setChecked(fKundeChecked);
        cbLieferant->setChecked(fLieferantChecked);
        cbInteressent->setChecked(fInteressentChecked && !fKundeChecked);
        if (fLieferadresseChecked || fKundeChecked)
            GetAdresse()->fIst_Lieferadresse = true;
        dsDataSource->Refresh();
    }
}

void TfmAdresseD::rollenSeiten()
{
    // Shows the tabs of the ticked roles. The prospect's tabs stay hidden while the customer box
    // is ticked, even if its own box is ticked too. Tabs are hidden and not removed, so their
    // fields keep what was typed when a box is unticked and ticked again.
    const bool kunde = cbKunde->isChecked();
    for (QWidget* w : {tsKundenAdresse, tsKuDetail1, tsKuDetail2, tsKuVersicherung})
        pcAdresse->setTabVisible(pcAdresse->indexOf(w), kunde);
    for (QWidget* w : {tsLieferantenAdresse, tsLiDetail1, tsLiDetail2})
        pcAdresse->setTabVisible(pcAdresse->indexOf(w), cbLieferant->isChecked());
    for (QWidget* w : {tsInteressent, tsInDetail})
        pcAdresse->setTabVisible(pcAdresse->indexOf(w), cbInteressent->isChecked() && !kunde);
    // A customer is its own delivery address.
    if (kunde)
        cbLieferadresse->setChecked(true);
    if (kunde || !GetAdresse() || GetAdresse()->fID != 0)
        cbLieferadresse->setEnabled(!kunde && GetAdresse() && GetAdresse()->fID == 0);
    miKuOPBearbeiten->setEnabled(kunde);
    miLiOPBearbeiten->setEnabled(cbLieferant->isChecked());
    uidRegelnLieferadresse();
}

namespace {

// A role ticked again whose stored record is flagged deleted takes that record back.
template <class R>
void geloeschteRolleLaden(TMkDataSource* ds, int32_t adresseID)
{
    // Runs when a box is ticked. insertAtSave being true means that the form holds no stored
    // record of this role; if it is false, the data in the form are left alone. An address without
    // an id cannot have a stored role.
    if (adresseID == 0 || !ds->insertAtSave())
        return;
    R r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyAdresseID(adresseID);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseKunde::MakeKeyAdresseID(k, key, adresseID);
    ds->Load(0, key, false);
    // The record exists already. Left at true, the flag would make the save insert a second record
    // for the same address instead of updating this one.
    ds->SetInsertAtSave(false);
    ds->Refresh();
}

bool rolleAufgebenFragen(QCheckBox* box, bool gespeichert, const QString& frage)
{
    // Answers whether the click may go on. Ticking a box, or unticking a role that was not stored,
    // needs no question. If the user keeps the role, the box is ticked again; setChecked emits no
    // clicked signal, so the handler does not run a second time.
    if (box->isChecked() || !gespeichert)
        return true;
    if (VtlMessageDlg(frage, mtConfirmation, mbYesNo, 0) == mrYes)
        return true;
    box->setChecked(true);
    return false;
}

} // namespace

void TfmAdresseD::cbKundeClick()
{
    TAdresse* a = GetAdresse();
    if (!rolleAufgebenFragen(cbKunde, a->fIst_Kunde, QStringLiteral("Sollen die Kundeninformationen gelöscht werden?")))
        return;
    if (cbKunde->isChecked()) {
        // The stored record comes first, because the steps after it look at insertAtSave and at
        // the VAT id the customer already has.
        geloeschteRolleLaden<TKunde>(dsKunde, a->fID);
        // A prospect becomes the customer: its sales data go with it.
        if (!a->fIst_Kunde && cbInteressent->isChecked())
            interessentZuKunde();
        // A new customer takes the VAT id of the delivery address, else the vendor's.
        TKunde* k = GetKunde();
        // A customer not stored yet and without an id takes the one of the delivery address; a
        // vendor's id then replaces it. With delivery id 7 and vendor id 9 the customer gets 9,
        // and a vendor without an id leaves the 7.
        if (dsKunde->insertAtSave() && a->fIst_Lieferadresse && k->fAdresse_UIDNR_ID == 0)
            k->fAdresse_UIDNR_ID = a->fLAAdresse_UIDNR_ID;
        if (GetLieferant()->fAdresse_UIDNR_ID != 0)
            k->fAdresse_UIDNR_ID = GetLieferant()->fAdresse_UIDNR_ID;
        // A number typed but not stored has no id yet. It is remembered as text and put into the
        // customer's field if the customer has no id; uidVorSchreiben turns it into a record at
        // the save.
        const QString getippt = UIDTippbar(edLAUIDNummer) && edLAUIDNummer->edit->isVisible() ? edLAUIDNummer->edit->text() : QString();
        edKUUIDNummer->Anzeigen();
        if (k->fAdresse_UIDNR_ID == 0 && !getippt.trimmed().isEmpty())
            edKUUIDNummer->edit->setText(getippt);
        uidRegelnKunde();
        pcAdresse->setCurrentWidget(tsKundenAdresse);
    }
    SetDirtyData(true);
    // Makes the tabs of the role visible. The page is brought to front again after that, since its
    // tab may have been hidden until now.
    rollenSeiten();
    if (cbKunde->isChecked())
        pcAdresse->setCurrentWidget(tsKundenAdresse);
}

void TfmAdresseD::cbLieferantClick()
{
    TAdresse* a = GetAdresse();
    if (!rolleAufgebenFragen(cbLieferant, a->fIst_Lieferant, QStringLiteral("Sollen die Lieferanteninformationen gelöscht werden?")))
        return;
    if (cbLieferant->isChecked()) {
        // The stored vendor is loaded before the VAT id is taken over, or the load would replace
        // it again. The customer's id goes over the one the vendor had, and a customer without an
        // id changes nothing. The rules run last because they look at the id that is in the record
        // by then.
        geloeschteRolleLaden<TLieferant>(dsLieferant, a->fID);
        // The vendor takes the customer's VAT id.
        if (GetKunde()->fAdresse_UIDNR_ID != 0) {
            GetLieferant()->fAdresse_UIDNR_ID = GetKunde()->fAdresse_UIDNR_ID;
            edLiUidNr->Anzeigen();
        }
        uidRegelnLieferant();
    }
    SetDirtyData(true);
    rollenSeiten();
    if (cbLieferant->isChecked())
        pcAdresse->setCurrentWidget(tsLieferantenAdresse);
}

void TfmAdresseD::cbInteressentClick()
{
    TAdresse* a = GetAdresse();
    if (!rolleAufgebenFragen(cbInteressent, a->fIst_Interessent, QStringLiteral("Sollen die Interessenteninformationen gelöscht werden?")))
        return;
    // Unlike the other two roles, a prospect takes no VAT id from them when it is ticked, and the
    // page in front stays as it is.
    if (cbInteressent->isChecked())
        geloeschteRolleLaden<TInteressent>(dsInteressent, a->fID);
    SetDirtyData(true);
    rollenSeiten();
}

void TfmAdresseD::Validate()
{
    TFormBaseGeloeschtD::Validate();
    const int32_t id = GetAdresse()->fID;
    // Raises an exception, so the first failed check ends the validation. The page is brought to
    // front before that, because the field the error belongs to may lie on a page the user does
    // not see. A null page leaves the current one in front.
    auto fehler = [this](QWidget* seite, QWidget* feldCtrl, const QString& text) {
        if (seite)
            pcAdresse->setCurrentWidget(seite);
        EValidationViolation::CreateAndRaise(text, 0, feldCtrl);
    };
    auto kontoPruefen = [&](QCheckBox* box, QLineEdit* ed, QWidget* seite, bool kunde) {
        if (!box->isChecked())
            return;
        // AUTO passes, since the account is then handed out with the save. Another number is
        // looked up on its own side: 20010 held by a different address is refused, while the
        // address's own 20010 is not.
        const QString t = ed->text().trimmed();
        if (t.isEmpty())
            fehler(seite, ed, labelName(ed) + QStringLiteral(" darf nicht leer sein."));
        if (t.toUpper() != kAuto && (kunde ? ktonrVergeben<TBaseKunde>(t, id) : ktonrVergeben<TBaseLieferant>(t, id)))
            fehler(seite, ed, labelName(ed) + QStringLiteral(" existiert bereits."));
    };
    // Per side: account, match code, currency; the vendor's and the prospect's currency are
    // refused on the page the user is on.
    const QString kuMc = edKuMatchcode->text().trimmed(), liMc = edLiMatchcode->text().trimmed();
    kontoPruefen(cbKunde, edKuKtonr, tsKundenAdresse, true);
    if (cbKunde->isChecked() && !kuMc.isEmpty())
        if (const QString belegt = matchcodeVergeben<TKunde>(kuMc, id); !belegt.isEmpty())
            fehler(tsKuDetail2, edKuMatchcode,
                   QStringLiteral("Kunde mit Kunden_Matchcode '%1' existiert bereits: %2!").arg(kuMc, belegt));
    if (cbKunde->isChecked() && edKuWaehrung->edit->text().trimmed().isEmpty())
        fehler(tsKundenAdresse, edKuWaehrung->edit, QStringLiteral("Währung darf nicht leer sein."));
    kontoPruefen(cbLieferant, edLiKtonr, tsLieferantenAdresse, false);
    if (cbLieferant->isChecked() && !liMc.isEmpty())
        if (const QString belegt = matchcodeVergeben<TLieferant>(liMc, id); !belegt.isEmpty())
            fehler(tsLiDetail2, edLiMatchcode,
                   QStringLiteral("Lieferant mit Lieferant_Matchcode '%1' existiert bereits: %2!").arg(liMc, belegt));
    if (cbLieferant->isChecked() && edLiWaehrung->edit->text().trimmed().isEmpty())
        fehler(nullptr, edLiWaehrung->edit, QStringLiteral("Währung darf nicht leer sein."));
    // With the customer box ticked as well, the prospect's tabs are hidden and the customer's own
    // check has covered the currency, so this one is left out.
    if (cbInteressent->isChecked() && !cbKunde->isChecked() && edInWaehrung->edit->text().trimmed().isEmpty())
        fehler(nullptr, edInWaehrung->edit, QStringLiteral("Währung darf nicht leer sein."));
}

void TfmAdresseD::speichern()
{
    // Look-ups run during the save never start another one.
    fImSpeichern = true;
    const auto fertig = qScopeGuard([this] { fImSpeichern = false; });
    dsDataSource->Restore();
    // The number field holds "AUTO" until the address has a number.
    QString nummer = edNummer->text().trimmed().toUpper();
    if (nummer == kAuto)
        nummer.clear();
    // AUTO has become an empty string by now and equals the empty number of a new address, so the
    // record is written just for a real difference.
    if (nummer != GetAdresse()->LNummer().trimmed())
        GetAdresse()->SNummer(nummer);
    // Collects one role for the write step. A role that is not ticked passes its record on without
    // moving its controls. References changed by typing are resolved first, so that Schreiben has
    // the record that belongs to the text, and they are written after RestoreWoValidate, so that
    // their ids are the last ones set. The prospect passes no payment terms, because its field
    // already stands in fInVerweise.
    auto rolle = [](TMkDataSource* ds, QCheckBox* box, TStammVerweis* w, TStammVerweis* zb, std::vector<TStammVerweis*> vl) {
        TAdresseRolle r;
        r.rec = ds->GetDataRec();
        r.gewaehlt = box->isChecked();
        r.neu = ds->insertAtSave();
        if (r.gewaehlt) {
            vl.push_back(w);
            if (zb)
                vl.push_back(zb);
            for (TStammVerweis* v : vl)
                if (v->edit->isModified())
                    v->Aufloesen(false);
            ds->RestoreWoValidate();
            for (TStammVerweis* v : vl)
                v->Schreiben();
        }
        return r;
    };
    TAdresseRollen r;
    r.adresse = GetAdresse();
    r.adresseNeu = dsDataSource->insertAtSave();
    r.kunde = rolle(dsKunde, cbKunde, edKuWaehrung, edKuZahlungsbed, fKuVerweise);
    // The credit-insurance number is kept without leading blanks.
    if (r.kunde.gewaehlt) {
        // "  A17 " becomes "A17 ": blanks at the end stay. A number made of blanks alone becomes
        // empty.
        const QString kv = GetKunde()->LKV_Nummer();
        qsizetype vorn = 0;
        while (vorn < kv.size() && kv.at(vorn).isSpace())
            ++vorn;
        if (vorn > 0)
            GetKunde()->SKV_Nummer(kv.mid(vorn));
    }
    r.lieferant = rolle(dsLieferant, cbLieferant, edLiWaehrung, edLiZahlungsbed, fLiVerweise);
    r.interessent = rolle(dsInteressent, cbInteressent, edInWaehrung, nullptr, fInVerweise);
    // Comes after the bound fields have been moved and adds what they do not cover: the company
    // flags, the limits and the coded fields. An invalid code or a failed conversion ends the save
    // here, before a record is written.
    seitenSchreiben();
    // Customer and vendor pay by terms of their side.
    const struct {
        TAdresseRolle& rolle;
        TStammVerweis* zb;
        QWidget* seite;
    } mitZahlung[] = {{r.kunde, edKuZahlungsbed, tsKundenAdresse}, {r.lieferant, edLiZahlungsbed, tsLieferantenAdresse}};
    // The test is on the record the field was resolved to, not on the text in it. It has to come
    // after rolle has resolved the changed references.
    for (const auto& z : mitZahlung)
        if (z.rolle.gewaehlt && !z.zb->Record()) {
            pcAdresse->setCurrentWidget(z.seite);
            EValidationViolation::CreateAndRaise(QStringLiteral("Zahlungsbedingung darf nicht leer sein."), 0, z.zb->edit);
        }
    // The functions are handed over with the records and not called here, because a VAT id record
    // is tied to the id of its address, and a new address has none at this point.
    r.kunde.vorSchreiben = [this](TRecord* k) { uidVorSchreiben(edKUUIDNummer, k, static_cast<TKunde*>(k)); };
    r.lieferant.vorSchreiben = [this](TRecord* l) { uidVorSchreiben(edLiUidNr, l, nullptr); };
    r.interessent.vorSchreiben = [this](TRecord* i) { uidVorSchreiben(edINUIDNummer, i, nullptr); };
    // A pure delivery address keeps the VAT id typed for it.
    r.nachAdresse = [this](TAdresse* a) {
        // Applies while the field is shown, open for typing and not empty. If the number belongs
        // to the id the address already has, the step ends there, which spares a second update of
        // the address.
        const QString t = edLAUIDNummer->edit->text().trimmed();
        if (!edLAUIDNummer->edit->parentWidget()->isVisibleTo(this) || !UIDTippbar(edLAUIDNummer) || t.isEmpty())
            return;
        const int32_t id = AdresseUIDNummerSichern(*a, t, nullptr);
        if (id == a->fLAAdresse_UIDNR_ID)
            return;
        if (const auto& s = AdresseSchreibSchritt())
            s(QStringLiteral("Adresse"));
        a->fLAAdresse_UIDNR_ID = id;
        a->GetPB()->Update();
    };
    // The accounts go into the records before ValidateEx, so the records check the numbers that
    // will be stored. AUTO arrives there as an empty number.
    if (r.kunde.gewaehlt)
        kontoSchreiben(dsKunde, edKuKtonr);
    if (r.lieferant.gewaehlt)
        kontoSchreiben(dsLieferant, edLiKtonr);
    // The records check themselves (payment terms, currency) before anything is written.
    for (const TAdresseRolle* x : {&r.kunde, &r.lieferant, &r.interessent})
        if (x->gewaehlt)
            x->rec->ValidateEx();
    // The vendor's price list within the dictionary's range (1 to 3).
    if (r.lieferant.gewaehlt)
        if (TField* f = GetLieferant()->GetTable()->GetFieldByUpcaseName(QStringLiteral("PREISLISTE"))) {
            try {
                f->Validate(GetLieferant());
            } catch (EValidationViolation& e) {
                // The price list lies on the vendor's main page; the focus goes there, and the
                // field's name is put in front of the message, before the error is thrown on.
                edLiPreisliste->setFocus();
                e.SetMessage(InQuotes(f->fName) + e.Message());
                throw;
            }
        }
    AdresseRollenSchreiben(r);
    // The address is stored from here on, so a further save must update it. The roles take their
    // state from neu as it stands in r after the write.
    dsDataSource->SetInsertAtSave(false);
    dsKunde->SetInsertAtSave(r.kunde.neu);
    dsLieferant->SetInsertAtSave(r.lieferant.neu);
    dsInteressent->SetInsertAtSave(r.interessent.neu);
}

void TfmAdresseD::Save()
{
    // Status 80 leads to a single further attempt: the transaction is dropped, the records are
    // read again and a new transaction is opened. A second status 80 goes to the caller. Status 5
    // is first reported as a duplicate key and then thrown on. The caller needs an open
    // transaction, because the repeated attempt ends it and leaves a new one in its place.
    bool wiederholt = false;
    for (;;) {
        try {
            speichern();
            return;
        } catch (const EMkError& e) {
            if (e.GetStatus() == 5)
                DoppeltenSchluesselMelden();
            // Changed by another user since it was read: read again and save once more.
            if (e.GetStatus() != 80 || wiederholt)
                throw;
            wiederholt = true;
            AbortTransaction();
            ReRead();
            BeginTransaction();
        }
    }
}

bool PostleitzahlNachschlagen(const QString& nation, const QString& plz, TBaseNation* n, QString& ort, QString& vorwahl)
{
    // The search starts at nation and postcode with an empty town, so the entry found may already
    // belong to another postcode; both are therefore compared again. The comparison is exact, so
    // nation has to come in upper case and both values trimmed.
    TBasePostleitzahl p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyPostleitzahl(nation, plz, QString());
    p.GetPB()->Get(9);
    if (p.GetPB()->status() != 0 || p.LNation_Code().trimmed().toUpper() != nation || p.LPlz().trimmed() != plz)
        return false;
    ort = p.LOrt().trimmed();
    // Joins the two dialling codes: "+43" and "1" give "+43 (1)". The first alone gives "+43 "
    // with a blank to type on after, the second alone "(1)". Without a nation record the
    // international code is left out.
    vorwahl = n ? n->LInt_Telefonvorwahl().trimmed() : QString();
    if (!vorwahl.isEmpty())
        vorwahl += u' ';
    if (!p.LTelefon_Vorwahl().trimmed().isEmpty())
        vorwahl += u'(' + p.LTelefon_Vorwahl().trimmed() + u')';
    return true;
}

void TfmAdresseD::plzUebernehmen(TBasePostleitzahl& p)
{
    // Setting the text resolves nothing, so the nation is resolved and its handler run by hand;
    // language, new roles and VAT rules follow from that. Postcode and town are set directly and
    // do not go through edPlzExit.
    edNation->edit->setText(p.LNation_Code().trimmed().toUpper());
    edNation->Aufloesen(false);
    if (edNation->nachAenderung)
        edNation->nachAenderung();
    edPlz->setText(p.LPlz().trimmed());
    edOrt->setText(p.LOrt().trimmed());
    SetDirtyData(true);
}

void TfmAdresseD::edPlzSelect()
{
    // The selection follows the state of the field: one that is locked or disabled opens no list.
    if (edPlz->isReadOnly() || !edPlz->isEnabled())
        return;
    if (const auto p = PlzWaehlen(edPlz, static_cast<TBaseNation*>(edNation->Record()), edPlz->text().trimmed(), edOrt->text().trimmed()))
        plzUebernehmen(*p);
}

void TfmAdresseD::edPlzExit()
{
    const QString nation = edNation->edit->text().trimmed().toUpper(), plz = edPlz->text().trimmed();
    if (plz.isEmpty())
        return;
    // A nation that keeps a register of its postcodes takes only registered ones: an unknown one
    // is chosen from the list, and nothing chosen leaves the field empty.
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    // The list is offered while the town is empty. A town entered by hand lets an unregistered
    // postcode pass, also in a nation that asks for registered ones.
    if (edOrt->text().trimmed().isEmpty() && !nation.isEmpty() && n && n->fPlz_zwingend_anlegen && !PlzSuchen(n, plz)) {
        if (const auto p = PlzWaehlen(edPlz, n, plz, QString()))
            plzUebernehmen(*p);
        else {
            edPlz->clear();
            SetDirtyData(true);
            return;
        }
    }
    // Nation and postcode are read from the fields once more, since a choice from the list may
    // have replaced both.
    QString ort, vorwahl;
    if (!PostleitzahlNachschlagen(edNation->edit->text().trimmed().toUpper(), edPlz->text().trimmed(),
                                  static_cast<TBaseNation*>(edNation->Record()), ort, vorwahl))
        return;
    if (edOrt->text().trimmed().isEmpty()) {
        edOrt->setText(ort);
        SetDirtyData(true);
    }
    if (vorwahl.isEmpty())
        return;
    // The dialling code goes into numbers that are still empty; a number entered before stays. For
    // a nation with a code, all three fields of a new address then start with it.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edTelefon1), static_cast<QLineEdit*>(edTelefon2), static_cast<QLineEdit*>(edFax)})
        if (e->text().trimmed().isEmpty()) {
            e->setText(vorwahl);
            SetDirtyData(true);
        }
}

void TfmAdresseD::DoBeforeSave()
{
    TFormBaseGeloeschtD::DoBeforeSave();
    if (fMode != dmChange && fMode != dmModel)
        return;
    auto id = [](TStammVerweis* v) {
        auto* n = static_cast<TBaseNation*>(v->Record());
        return n ? int32_t(n->fID) : 0;
    };
    // The question comes when the nation has changed since the load; a difference that was stored
    // before is not brought up again. If an address moves from AT to DE while the customer's
    // country of destination stays AT, the user is asked.
    const int32_t nation = id(edNation);
    if (nation == fOrigNationID)
        return;
    const struct {
        QCheckBox* box;
        TStammVerweis* mwstNation;
        QWidget* seite;
        const char* frage;
    } rollen[] = {
        {cbKunde, edKuMwstNation, tsKuDetail1,
         "Bestimmungsland stimmt nicht mit der Nation des Kunden überein!\r\nSoll der Datensatz trotzdem gespeichert werden?"},
        {cbLieferant, edLiMwstNation, tsLiDetail1,
         "MwSt-Nation stimmt nicht mit der Nation des Lieferanten überein!\r\nSoll der Datensatz trotzdem gespeichert werden?"},
    };
    for (const auto& r : rollen) {
        if (!r.box->isChecked() || id(r.mwstNation) == nation)
            continue;
        if (VtlMessageDlg(QString::fromUtf8(r.frage), mtConfirmation, mbYesNo, 0) == mrYes)
            continue;
        // A no brings the field in question to front and ends the save with EAbort. A yes goes on
        // with the next role, so an address that is customer and vendor can be asked about twice.
        pcAdresse->setCurrentWidget(r.seite);
        r.mwstNation->edit->setFocus();
        throw EAbort(QStringLiteral("Abruch durch Benutzer"));
    }
}

void TfmAdresseD::DoSave()
{
    // A failed save leaves every role as new or stored as it was before.
    const bool ku = dsKunde->insertAtSave(), li = dsLieferant->insertAtSave(), in = dsInteressent->insertAtSave();
    // The controls go into the records with the save; compared afterwards, as they were stored.
    bool geaendert = true;
    try {
        TFormBaseGeloeschtD::DoSave();
        // The comparison runs after the base class has stored the records and while the copies
        // still hold the state of the last load. kopienErneuern at the end of this method replaces
        // them.
        geaendert = KopienGeaendert();
    } catch (...) {
        // A reactivated address was loaded with its own roles.
        if (!fReaktiviert) {
            dsKunde->SetInsertAtSave(ku);
            dsLieferant->SetInsertAtSave(li);
            dsInteressent->SetInsertAtSave(in);
        }
        throw;
    }
    // The accounts handed out are shown; a role given up is gone from the form.
    TAdresse* a = GetAdresse();
    // A separate record checks that the address can be read before the form loads it. If it
    // cannot, the form keeps what it shows.
    TAdresse gelesen;
    gelesen.GetPB()->SetStatusFilter({4});
    gelesen.SetKeyID(a->fID);
    gelesen.GetPB()->Curr();
    if (gelesen.GetPB()->status() != 0)
        return;
    fLaden = true;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAdresse::MakeKeyID(k, key, a->fID);
    // rolleLaden would start empty roles in a mode for new addresses, so the load runs in
    // dmChange. Afterwards dmNew stays dmChange, so that a further save updates the address; other
    // modes return to what they were.
    const TDetailMode alt = fMode;
    fMode = dmChange;
    dsDataSource->Load(k, key, false);
    dsDataSource->SetInsertAtSave(false);
    dsDataSource->Refresh();
    fMode = alt == dmNew ? dmChange : alt;
    fOrigNationID = GetAdresse()->fNation_ID;
    fLaden = false;
    // The customer is exported when the save changed something. For an address that is no customer
    // an empty account number is passed.
    if (geaendert)
        TfmAnsprechpartnerD::KundeExportierenImEigenenModus(cbKunde->isChecked() ? edKuKtonr->text().trimmed() : QString());
    kopienErneuern();
}

void TfmAdresseD::ModelInit()
{
    TFormBaseGeloeschtD::ModelInit();
    TAdresse* a = GetAdresse();
    // Clears what belongs to the template's address alone: bank connection, VAT id, match codes of
    // the roles and the addresses for invoice, statistics and delivery. Keeping these ids would
    // tie the new address to records of the other one. Roles the template does not have need no
    // clearing.
    a->fFuehrendAnsprechp_ID = 0;
    // The new address gets a number of its own at insert; a GLN names one address only.
    a->SNummer(QString());
    a->SGLN(QString());
    if (a->fIst_Kunde) {
        TKunde* k = GetKunde();
        k->fAdresse_Bank_ID = 0;
        k->fAdresse_UIDNR_ID = 0;
        k->fRechnung_Adresse_ID = 0;
        k->fStatistik_Adresse_ID = 0;
        k->fLiefersch_Adresse_ID = 0;
        // The template's contact persons stay with the template.
        k->fRechnungAnsprechp_ID = 0;
        k->SKunde_Matchcode(QString());
    }
    if (a->fIst_Lieferant) {
        TLieferant* l = GetLieferant();
        l->fAdresse_Bank_ID = 0;
        l->fAdresse_UIDNR_ID = 0;
        l->SLieferant_Matchcode(QString());
    }
    if (a->fIst_Interessent)
        GetInteressent()->fAdresse_UIDNR_ID = 0;
}

void TfmAdresseD::SetupFilter()
{
    // The kind of list the dialog was opened from decides where the step commands lead. For the
    // customer and the vendor list its index and record class are remembered, so that the steps
    // follow the order of that list. For another parent, or none, 255 marks that there is no such
    // list.
    auto* liste = qobject_cast<TFormCustomBrowse*>(fParentForm.data());
    const bool lieferanten = qobject_cast<TfmLieferantB*>(liste);
    const bool kunden = qobject_cast<TfmKundeB*>(liste);
    dsDataSource->SetFilter(lieferanten ? fiLieferant : kunden ? fiKunde : nullptr);
    fBrowser = lieferanten || kunden ? liste : nullptr;
    fBrowserKeyNo = fBrowser ? uint8_t(liste->dsDataSource->GetPb()->keyNo()) : 255;
    fBrowserRC = fBrowser ? liste->dsDataSource->RecClass() : nullptr;
}

bool TfmAdresseD::listenSchritt(int16_t op, bool& ohneListe)
{
    // ohneListe tells the caller how to read an answer of false: true means that there is no list
    // to follow and the base class has to step, false means that the step along the list led
    // nowhere.
    ohneListe = fBrowserKeyNo == 255 || !fBrowserRC;
    if (ohneListe)
        return false;
    const TRecordClass rc = fBrowserRC;
    std::unique_ptr<TRecord> r(rc->Create());
    TMkPB* pb = r->GetPB();
    const int8_t listenKey = int8_t(fBrowserKeyNo);
    pb->SetKeyNo(listenKey);
    pb->SetStatusFilter({4, 9});
    // Operation 6 comes from GotoNext and 7 from GotoPrev. Both need a position, which Get(5) sets
    // from the key of this form's role record. 12 and 13, for first and last, go without it. If
    // the own row can no longer be found, the step fails instead of starting somewhere else.
    if (op == 6 || op == 7) {
        // From the row of this form's role, read again by the list's key.
        TRecord* eigen = rc->InheritsFrom(TBaseKunde::StaticClass()) ? static_cast<TRecord*>(GetKunde())
                                                                        : static_cast<TRecord*>(GetLieferant());
        pb->keyBuffer() = eigen->ExtractToKeyBuffer(listenKey);
        pb->Get(5);
        if (pb->status() != 0)
            return false;
    }
    // A list closed meanwhile takes its filter along; the steps still follow its key.
    pb->SetFilter(fBrowser ? fBrowser->dsDataSource->GetPb()->SteppingFilter() : nullptr);
    // The filter belongs to the list, while pb belongs to the record r. The guard is declared
    // after r and so takes the filter off before r is destroyed, on each way out.
    const auto ohneFilter = qScopeGuard([pb] { pb->SetFilter(nullptr); });
    pb->Get(op);
    if (pb->status() != 0)
        return false;
    // The list's record class is known at run time alone, so the address id is read by the name of
    // its property, for customers and vendors alike.
    const TPropInfo* pi = GetPublishedPropInfo(rc, QStringLiteral("Adresse_ID"));
    if (!pi)
        return false;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAdresse::MakeKeyID(k, key, int32_t(GetOrdProp(TInstance(r.get()), pi)));
    // The form loads the address itself, not the list's row. Its own key is set to the address
    // reached, so that later actions of the form start from there.
    dsDataSource->Load(k, key, false);
    keyNo = uint8_t(k);
    keyBuffer = key;
    return true;
}

bool TfmAdresseD::GotoPrev()
{
    bool ohneListe = false;
    // At the end of the list ok is false and ohneListe is false, and false is the answer. Passing
    // that case on to the base class would leave the list and step through the addresses instead.
    // The other three step methods work the same way.
    const bool ok = listenSchritt(7, ohneListe);
    return ohneListe ? TFormBaseGeloeschtD::GotoPrev() : ok;
}

bool TfmAdresseD::GotoNext()
{
    bool ohneListe = false;
    const bool ok = listenSchritt(6, ohneListe);
    return ohneListe ? TFormBaseGeloeschtD::GotoNext() : ok;
}

bool TfmAdresseD::GotoFirst()
{
    bool ohneListe = false;
    const bool ok = listenSchritt(12, ohneListe);
    return ohneListe ? TFormBaseGeloeschtD::GotoFirst() : ok;
}

bool TfmAdresseD::GotoLast()
{
    bool ohneListe = false;
    const bool ok = listenSchritt(13, ohneListe);
    return ohneListe ? TFormBaseGeloeschtD::GotoLast() : ok;
}

void TfmAdresseD::AfterCheckSavedModeNew()
{
    TFormBaseGeloeschtD::AfterCheckSavedModeNew();
    // The roles stored by the implicit save are updated from now on.
    TAdresse* a = GetAdresse();
    for (auto [ds, rolle] : {std::pair {dsKunde, bool(a->fIst_Kunde)}, {dsLieferant, bool(a->fIst_Lieferant)},
                             {dsInteressent, bool(a->fIst_Interessent)}})
        if (rolle)
            ds->SetInsertAtSave(false);
}

void TfmAdresseD::pcAdresseChange()
{
    // The customer's detail pages work on a stored customer: a new one is saved first. Pages
    // brought to front by the save's own checks do not count.
    QWidget* seite = pcAdresse->currentWidget();
    // Each condition is a reason to do nothing: the address is already stored, another page was
    // opened, the customer is unticked or already stored, a save is under way, or the form is not
    // on screen yet.
    if (fMode >= dmChange || (seite != tsKuDetail1 && seite != tsKuDetail2) || !cbKunde->isChecked() || !dsKunde->insertAtSave()
        || TransactionActive() || !isVisible())
        return;
    CheckSaved();
    dsKunde->Refresh();
    dsDataSource->Refresh();
}

bool TfmAdresseD::gespeichert()
{
    // A stored address answers true at once, without saving pending input. Functions that need the
    // input in the database use rollenKonto or CheckSaved instead. For a new address the save must
    // succeed and have given it an id.
    if (GetAdresse()->fID != 0 && !dsDataSource->insertAtSave())
        return true;
    return CheckSaved() && GetAdresse()->fID != 0;
}

void TfmAdresseD::edNationNachAenderung()
{
    // A new address speaks the language of its nation unless one was given.
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    if (!n || fMode >= dmChange || !edSprache->edit->text().trimmed().isEmpty())
        return;
    auto sprache = StammRecordZuID(TBaseSprache::StaticClass(), n->fSprache_ID);
    if (!sprache)
        return;
    // The language is set like typed text and then resolved, and its handler is run by hand,
    // because setText does neither.
    edSprache->edit->setText(static_cast<TBaseSprache*>(sprache.get())->LSprache().trimmed());
    edSprache->Aufloesen(false);
    if (edSprache->nachAenderung)
        edSprache->nachAenderung();
}

void TfmAdresseD::neueRollenNachNation()
{
    // Roles not stored yet follow the nation: its currency, and for customer and vendor the VAT
    // nation; stored roles keep theirs.
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    if (!n)
        return;
    // The fields are given copies, since Setzen takes ownership of what it receives, while the
    // currency comes from the nation and the nation stays with its own field.
    TBaseWaehrung* w = n->LWaehrung();
    const struct {
        TMkDataSource* ds;
        TStammVerweis* waehrung;
        TStammVerweis* mwstNation;
    } rollen[] = {{dsKunde, edKuWaehrung, edKuMwstNation}, {dsLieferant, edLiWaehrung, edLiMwstNation}, {dsInteressent, edInWaehrung, nullptr}};
    for (const auto& r : rollen) {
        if (!r.ds->insertAtSave())
            continue;
        if (w && r.waehrung) {
            // The handler is run by hand after Setzen, so that the row for the euro changeover
            // appears or disappears with the new currency.
            r.waehrung->Setzen(std::unique_ptr<TRecord>(w->CreateCopy()));
            if (r.waehrung->nachAenderung)
                r.waehrung->nachAenderung();
        }
        // the nation just found, not looked up again by its code
        if (r.mwstNation)
            r.mwstNation->Setzen(std::unique_ptr<TRecord>(n->CreateCopy()));
    }
}

void TfmAdresseD::nummerNachKonto(bool kunde)
{
    // With data exchange the address is known by its partner's account number: a stored role's
    // new account number becomes the address's number as it is typed.
    if (!sharedMandantSysEinst || !sharedMandantSysEinst->DatenaustauschOO())
        return;
    QLineEdit* ed = kunde ? edKuKtonr : edLiKtonr;
    QWidget* seite = kunde ? tsKundenAdresse : tsLieferantenAdresse;
    TMkDataSource* ds = kunde ? dsKunde : dsLieferant;
    if (!ed->isVisible() || pcAdresse->currentWidget() != seite || ds->insertAtSave())
        return;
    const QString nummer = ForigAdresse ? ForigAdresse->LNummer().trimmed() : GetAdresse()->LNummer().trimmed();
    const QString lieferantKonto = ForigLieferant ? ForigLieferant->LKtonr().trimmed() : QString();
    // The copies hold the numbers as loaded, so the decision does not change while the user types.
    // If the address number and the vendor account are both 20001, the address goes by the vendor:
    // typing in the customer's account leaves it alone, typing in the vendor's changes it. If the
    // number differs from the vendor account, it follows the customer; the vendor then leads only
    // without a stored customer.
    bool folgen;
    if (kunde)
        folgen = nummer.isEmpty() || nummer != lieferantKonto;
    else
        folgen = !(ForigKunde && ForigKunde->fAdresse_ID != 0) || nummer == lieferantKonto;
    if (folgen)
        edNummer->setText(ed->text().trimmed());
}

void TfmAdresseD::edAnredeNachAenderung()
{
    auto* an = static_cast<TBaseAnrede*>(edAnrede->Record());
    if (!an || an->LSprache_Sprache().trimmed().isEmpty())
        return;
    // The language of the salutation replaces one already entered, whereas the language of the
    // nation fills an empty field. A salutation without a language changes nothing.
    edSprache->edit->setText(an->LSprache_Sprache().trimmed());
    edSprache->Aufloesen(false);
}

void TfmAdresseD::nbAnsprechpartnerClick()
{
    // Contact persons are not among the records that KopienGeaendert compares. Marking both copies
    // before the list opens makes the next save count as a change, so that a customer is exported
    // although no field of the form differs.
    SetDirtyData(true);
    KopieGeaendert(true);
    KopieGeaendert(false);
    if (gespeichert())
        AnsprechpartnerZeigen(*GetAdresse(), this);
    KnopfTexte();
}

void TfmAdresseD::nbNotizenClick()
{
    if (gespeichert())
        NotizenZeigen(*GetAdresse(), this);
    KnopfTexte();
}

void TfmAdresseD::miBankverbindungenClick()
{
    if (gespeichert())
        AdresseBankenZeigen(*GetAdresse(), this);
}

void TfmAdresseD::miUIDNummernClick()
{
    // The numbers hang on a stored address, so a new one is saved first. The two flags pass on the
    // roles as they are ticked in the form.
    if (!gespeichert())
        return;
    std::unique_ptr<TfmAdresseUidnrB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseUidnrB>(this, bsBrowse));
    b->FfuerKunde = cbKunde->isChecked();
    b->FfuerLieferant = cbLieferant->isChecked();
    b->SetFuerAdresse(GetAdresse());
    b->ShowModalAndBrowse(QRect());
    // A number entered there may have become the role's standard one: the dialog's own copy of
    // the role takes it, so that its next save keeps it.
    if (cbKunde->isChecked())
        if (auto k = AdresseRolleLesen<TKunde>(GetAdresse()->fID); k && GetKunde()->fAdresse_UIDNR_ID == 0) {
            // Applies when the role in the form has no id. A number already chosen in the form is
            // not replaced by the stored one. The vendor is treated the same way below.
            GetKunde()->fAdresse_UIDNR_ID = k->fAdresse_UIDNR_ID;
            edKUUIDNummer->Anzeigen();
        }
    if (cbLieferant->isChecked())
        if (auto l = AdresseRolleLesen<TLieferant>(GetAdresse()->fID); l && GetLieferant()->fAdresse_UIDNR_ID == 0) {
            GetLieferant()->fAdresse_UIDNR_ID = l->fAdresse_UIDNR_ID;
            edLiUidNr->Anzeigen();
        }
}

void TfmAdresseD::miOPBearbeitenClick(bool kunde)
{
    // Pending changes of a stored address are saved too: the list works on the stored account.
    TKonto* k = rollenKonto(kunde);
    if (!k)
        return;
    zusatzListeZeigen(TFormClass::Of<TfmOPHeaderEditorB>(), [k](TFormBaseBrowse* b) { static_cast<TfmOPHeaderEditorB*>(b)->SFuerKonto(k); });
}

// ---------------------------------------------------------------- partner pages

TStammVerweis* TfmAdresseD::rollenVerweis(std::vector<TStammVerweis*>& liste, QFormLayout* l, TMkDataSource* ds, const char* name,
                                          const char* caption, const char* idFeld, const TStammVerweis::TDef& def, int laenge)
{
    // Entering the field in liste connects it to the rest: seitenAnzeigen shows the fields of the
    // three lists, and speichern resolves and writes those of a ticked role. A reference created
    // without this method has to be handled by name, as is done for the currency fields and the
    // payment terms of customer and vendor.
    auto* v = new TStammVerweis(this, l, name, QString::fromUtf8(caption), idFeld, def, laenge);
    v->quelle = ds;
    liste.push_back(v);
    return v;
}

TStammVerweis* TfmAdresseD::vertreterVerweis(std::vector<TStammVerweis*>& liste, QFormLayout* l, TMkDataSource* ds,
                                             const char* name, const char* caption, const char* idFeld,
                                             TMkNumericEdit*& provision, const char* provFeld, bool matchcode)
{
    TStammVerweis* v = rollenVerweis(liste, l, ds, name, caption, idFeld, VertreterVerweis(matchcode), 5);
    // The commission field takes its object name from the reference: edKuVertreter1 gives
    // edKuVertreter1Provision. It has two decimals and no sign.
    provision = betragFeld(this, ds, l, (QByteArray(name) + "Provision").constData(), provFeld, "%", 2, false);
    provision->setMaxLength(6);
    TMkNumericEdit* p = provision;
    // Another representative brings his commission along; leaving the field unchanged keeps it.
    v->nachAenderung = [v, p] {
        // The property zuletzt holds the id shown last; seitenAnzeigen sets it on display. Say
        // representative 4 is shown with 3 percent and 7 is chosen, whose record says 5: the field
        // becomes 5. Leaving the field again with 7 keeps a rate typed by hand meanwhile. Emptying
        // the field stores 0 and leaves the commission as it is.
        auto* rec = static_cast<TBaseVertreter*>(v->Record());
        const int32_t id = rec ? int32_t(rec->fID) : 0;
        if (id != v->property("zuletzt").toInt() && rec)
            p->SetAsCurrency(Currency(rec->fProvision));
        v->setProperty("zuletzt", id);
    };
    return v;
}

template <class R, class BBranche, class BGebiet, class BGruppe, class BVersandart>
void TfmAdresseD::klassifikation(std::vector<TStammVerweis*>& vl, QFormLayout* l, TMkDataSource* ds, const QByteArray& p,
                                 bool fuerKunde, bool tourZuerst, TStammVerweis*& branche, TStammVerweis*& gebiet,
                                 TStammVerweis*& gruppe, TStammVerweis*& versandart, TStammVerweis*& tour, TMkEdit*& abc)
{
    // Builds the fields the three roles have in common. p is the prefix of the object names, so
    // "edKu" gives edKuBranche. The browse classes are template arguments because customers and
    // vendors have lists of their own, and fuerKunde has to name the side that matches them.
    // tourZuerst changes nothing but the place of the tour field.
    branche = rollenVerweis(vl, l, ds, (p + "Branche").constData(), "Branche:", "Branche_ID",
                            SeitenCodeVerweis<TBaseBranche, BBranche>(fuerKunde), 3);
    branche->schreiben = rollenSetzer<R>(ROLLEN_CODE_SETZER(TBaseBranche, Branche));
    gebiet = rollenVerweis(vl, l, ds, (p + "Gebiet").constData(), "Gebiet:", "Gebiet_ID",
                           SeitenCodeVerweis<TBaseGebiet, BGebiet>(fuerKunde), 3);
    gebiet->schreiben = rollenSetzer<R>(ROLLEN_CODE_SETZER(TBaseGebiet, Gebiet));
    gruppe = rollenVerweis(vl, l, ds, (p + "Gruppe").constData(), "Gruppe:", "Gruppe_ID",
                           SeitenCodeVerweis<TBaseGruppe, BGruppe>(fuerKunde), 3);
    gruppe->schreiben = rollenSetzer<R>(ROLLEN_CODE_SETZER(TBaseGruppe, Gruppe));
    auto tourFeld = [&] {
        tour = rollenVerweis(vl, l, ds, (p + "Tour").constData(), "Tour:", "Tour_ID", TourVerweis(), 3);
        tour->schreiben = rollenSetzer<R>(ROLLEN_CODE_SETZER(TBaseTour, Tour));
    };
    if (tourZuerst)
        tourFeld();
    versandart = rollenVerweis(vl, l, ds, (p + "Versandart").constData(), "Versandart:", "Versandart_ID",
                               SeitenCodeVerweis<TBaseVersandart, BVersandart>(fuerKunde), 3);
    if (!tourZuerst)
        tourFeld();
    abc = rollenFeld<TMkEdit>(this, ds, l, (p + "ABC").constData(), "ABC_Kennzeichen", "ABC-Kz:");
    abc->setMaxLength(1);
    StammGross(abc);
}

TMkEdit* TfmAdresseD::rollenEnum(QFormLayout* l, TMkDataSource* ds, const char* name, const char* caption, int32_t basis,
                                 std::function<int32_t*(TRecord*)> feld, int laenge, std::function<void()> verlassen)
{
    QLabel* text = nullptr;
    TMkEdit* e = StammEnumFeld(this, l, name, QString::fromUtf8(caption), basis, text, verlassen);
    e->setMaxLength(laenge);
    // Leaving the field counts as choosing; typing alone runs it as well, on a valid code only.
    if (verlassen)
        connect(e, &QLineEdit::editingFinished, this, [this, verlassen] { TApplication::Instance().Guard(this, verlassen); });
    // Registers the field for enumAnzeigen and enumSchreiben. feld is given a record and answers
    // the address of the id inside it, so the entry stays usable when the source changes its
    // record. The page is kept so that an error can bring it to front.
    fEnumFelder.push_back({e, basis, ds, std::move(feld), l->parentWidget()});
    return e;
}

void TfmAdresseD::enumAnzeigen()
{
    // The texts of an id are looked up once and then taken from fEnumTexte, because each refresh
    // runs through these fields. The describing label is found by its name, the edit's name
    // followed by Text, so the two names have to change together.
    for (const TRollenEnum& f : fEnumFelder) {
        const int32_t id = *f.feld(f.ds->GetDataRec());
        auto it = fEnumTexte.find(id);
        if (it == fEnumTexte.end())
            it = fEnumTexte.emplace(id, StammEnumKurzUndText(id)).first;
        f.edit->setText(it->second.first);
        if (auto* t = f.edit->parentWidget()->findChild<QLabel*>(f.edit->objectName() + QStringLiteral("Text")))
            t->setText(it->second.second);
    }
}

void TfmAdresseD::enumSchreiben()
{
    // Customer and vendor fields are written while their role is ticked. The prospect's source is
    // not in this list; its value gets into the record in euroumstGewaehlt.
    const std::pair<TMkDataSource*, QCheckBox*> rollen[] = {{dsKunde, cbKunde}, {dsLieferant, cbLieferant}};
    for (const TRollenEnum& f : fEnumFelder) {
        bool gewaehlt = false;
        for (const auto& [ds, box] : rollen)
            gewaehlt = gewaehlt || (ds == f.ds && box->isChecked());
        const QString t = f.edit->text().trimmed();
        // An empty field keeps what the role holds.
        if (!gewaehlt || t.isEmpty())
            continue;
        // A negative id means that the text is no code of this basis. The page of the field is
        // brought to front and the exception ends the save.
        const int32_t id = StammEnumID(f.basis, t);
        if (id < 0) {
            pcAdresse->setCurrentWidget(f.seite);
            EValidationViolation::CreateAndRaise(labelName(f.edit) + QStringLiteral(" ist ungültig."), 0, f.edit);
        }
        *f.feld(f.ds->GetDataRec()) = id;
    }
}

TStammVerweis* TfmAdresseD::bankVerweis(std::vector<TStammVerweis*>& liste, QFormLayout* l, TMkDataSource* ds, const char* name, bool kunde)
{
    TStammVerweis::TDef bank;
    bank.recClass = TAdresseBank::StaticClass();
    bank.browse = [] { return TFormClass::Of<TfmAdresseBankB>(); };
    // The key joins the address id with the code typed, so code 1 means another connection for
    // each address. The id is read when the look-up runs, because the form can move on to another
    // address. Text that is not a number is looked up as code 0.
    bank.key = [this](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
        TBaseAdresseBank::MakeKeyCode(keyNo, key, GetAdresse()->fID, text.trimmed().toInt());
    };
    bank.code = [](TRecord* r) { return QString::number(static_cast<TAdresseBank*>(r)->fCode); };
    bank.name = [](TRecord* r) { return static_cast<TAdresseBank*>(r)->Bankverbindung_Druck(); };
    TStammVerweis* v = rollenVerweis(liste, l, ds, name, "Bank:", "Adresse_Bank_ID", bank, 3);
    // The bank connections belong to a stored address: a new one is saved before they are looked up.
    v->vorAufloesen = [this, v] { vorEigenemVerweis(v); };
    // Leaving the customer's field marks its copy changed, also unchanged; the vendor's does not.
    if (kunde)
        v->nachAenderung = [this] { KopieGeaendert(true); };
    // The list opened from the field is told its address when it is set up, so that it knows whose
    // connections to offer.
    v->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* ab = qobject_cast<TfmAdresseBankB*>(b))
            ab->SetfuerAdresse(GetAdresse());
    };
    v->edit->onSelect = TNotifyEvent(this, this, [this, v, kunde](QObject*) {
        TApplication::Instance().Guard(this, [this, v, kunde] {
            // The copy of the side is marked before the choice is made. If vorAnsprechpartner
            // answers false, no list opens, but the mark stays.
            KopieGeaendert(kunde);
            if (vorAnsprechpartner())
                v->Waehlen();
        });
    });
    return v;
}

void TfmAdresseD::kundenHauptseite(QFormLayout* ku)
{
    auto& vl = fKuVerweise;
    edKuBereich = rollenVerweis(vl, ku, dsKunde, "edKuBereich", "Bereich:", "Bereich_ID", SeitenCodeVerweis<TBaseBereich, TfmKUBereichB>(true), 3);
    edKuBereich->schreiben = rollenSetzer<TKunde>(ROLLEN_CODE_SETZER(TBaseBereich, Bereich));
    edKuZahlart = rollenEnum(ku, dsKunde, "edKuZahlart", "Zahlart:", EIDTKUZahlart, [](TRecord* r) { return &static_cast<TKunde*>(r)->fZahlart_ID; }, 5);
    edKuBank = bankVerweis(vl, ku, dsKunde, "edKuBank", true);
    cbKuEinzugssperre = rollenFeld<TMkCheckBox>(this, dsKunde, ku, "cbKuEinzugssperre", "Einziehungssperre", "Einzugssperre");
    edKuLieferbed = rollenVerweis(vl, ku, dsKunde, "edKuLieferbed", "Lieferbed:", "Lieferbed_ID",
                                  SeitenCodeVerweis<TBaseLieferbedingung, TfmKULieferbedingungB>(true), 3);
    edKuPreisliste = rollenVerweis(vl, ku, dsKunde, "edKuPreisliste", "Preisliste:", "Preisliste_ID", PreislisteVerweis(), 3);
    edKuZahlgruppe = rollenVerweis(vl, ku, dsKunde, "edKuZahlgruppe", "Zahlgruppe:", "Mahnart_ID", SeitenCodeVerweis<TBaseMahnart, TfmKUMahnartB>(true), 3);
    nbKuZahlgruppe = new QPushButton(QStringLiteral("Details&..."), pnClient);
    nbKuZahlgruppe->setObjectName(QStringLiteral("nbKuZahlgruppe"));
    ku->addRow(QString(), nbKuZahlgruppe);
    connect(nbKuZahlgruppe, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { zahlgruppeZeigen(true); }); });
    edKuEuroumst = rollenEnum(ku, dsKunde, "edKuEuroumst", "Euroumst.:", EIDTAutoEuro, [](TRecord* r) { return &static_cast<TKunde*>(r)->fWaehrung_Auto_ID; }, 5,
                              [this] { euroumstGewaehlt(edKuEuroumst, dsKunde); });
    edKuKreditlimit = betragFeld(this, dsKunde, ku, "edKuKreditlimit", nullptr, "Kreditlimit:");
    lbKuKreditlimitWaehrung = waehrungsName(ku, edKuKreditlimit, "lbKuKreditlimitWaehrung");
    kreditlimitVerlassen(edKuKreditlimit);
    edKuMahnsperre = rollenEnum(ku, dsKunde, "edKuMahnsperre", "Mahnsperre:", EIDTMahnsperre, [](TRecord* r) { return &static_cast<TKunde*>(r)->fMahnsperre_ID; }, 5);
    edKuEigLiNr = rollenFeld<TMkEdit>(this, dsKunde, ku, "edKuEigLiNr", "Eig_Lieferanten_Nr", "Eigene LiNr:");
    edKuEigLiNr->setMaxLength(15);
    StammGross(edKuEigLiNr);
    edKuRabatt1 = betragFeld(this, dsKunde, ku, "edKuRabatt1", "Rabatt_1", "Rab1:");
    edKuRabatt2 = betragFeld(this, dsKunde, ku, "edKuRabatt2", "Rabatt_2", "Rab2:");
    edKuZahlungstext = rollenVerweis(vl, ku, dsKunde, "edKuZahlungstext", "Zahlungstext:", "VZ_Optionen_ID", VZOptionenVerweis(), 3);
    cbKuEinmalkunde = rollenFeld<TMkCheckBox>(this, dsKunde, ku, "cbKuEinmalkunde", "Einmalkunde", "Einmalkunde");
    lbKuZediert = new QLabel(QStringLiteral("Rechnungen zediert"), pnClient);
    lbKuZediert->setObjectName(QStringLiteral("lbKuZediert"));
    lbKuZediert->setVisible(false);
    ku->addRow(QString(), lbKuZediert);
    // The area decides through its house bank whether a customer's invoices are assigned, so the
    // notice has to follow a change of area.
    edKuBereich->nachAenderung = [this] { zessionAnzeigen(); };
    edKuWaehrung->nachAenderung = [this] { euroumstAnpassen(); };
}

void TfmAdresseD::zahlgruppeZeigen(bool kunde)
{
    TStammVerweis* v = kunde ? edKuZahlgruppe : edLiZahlgruppe;
    // Text typed but not resolved yet would open the group chosen before, so it is resolved first.
    // Without a group nothing opens.
    if (v->edit->isModified())
        v->Aufloesen(false);
    auto* gruppe = static_cast<TBaseMahnart*>(v->Record());
    if (!gruppe)
        return;
    QPushButton* knopf = kunde ? nbKuZahlgruppe : nbLiZahlgruppe;
    // Customer and vendor groups share the record class but have a dialog each. The group is
    // passed as a key by its id, and the dialog opens below the button that belongs to the side,
    // in the mode for viewing.
    std::unique_ptr<TFormBaseDetail> d(kunde ? static_cast<TFormBaseDetail*>(TFormBaseDetail::CreateForParent<TfmMahnartD>(this, nullptr))
                                             : TFormBaseDetail::CreateForParent<TfmZahlungsausgangD>(this, nullptr));
    auto* cd = static_cast<TFormCustomDetail*>(d.get());
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseMahnart::MakeKeyID(k, key, gruppe->fID);
    cd->keyNo = uint8_t(k);
    cd->keyBuffer = key;
    AddDependentChild(d.get());
    cd->SetTopLeftComponent(knopf, false);
    cd->ShowData(dmView);
}

void TfmAdresseD::ausdruckeZeigen()
{
    // The dialog is given the form's own customer record, so pending input is stored before the
    // settings are edited. If that save is broken off, the dialog does not open.
    if (!CheckSaved())
        return;
    std::unique_ptr<TfmKundeAusdruckeD> d(TFormBaseDetail::CreateForParent<TfmKundeAusdruckeD>(this, nullptr));
    d->SetSaveCaption(QStringLiteral("%1 für '%2'").arg(d->saveCaption(), GetAdresse()->LMatchcode().trimmed()));
    d->SetfuerKunde(GetKunde());
    // The settings came back into the customer: it is written with the address's next save.
    d->Uebernommen = [this] {
        KopieGeaendert(true);
        SetDirtyData(true);
    };
    AddDependentChild(d.get());
    d->SetTopLeftComponent(nbKuAusdrucke, false);
    d->ShowData(dmChange);
}

void TfmAdresseD::zessionAnzeigen()
{
    // The text comes from the house bank of the customer's area. One made of blanks, tabs and line
    // breaks alone counts as none, so "\r\n " keeps the notice hidden. The tool tip shows the text
    // with its line breaks. Without an area or a house bank the text is empty as well.
    QString text;
    if (auto* b = static_cast<TBaseBereich*>(edKuBereich->Record()))
        if (auto hb = StammRecordZuID(TBaseHausbank::StaticClass(), b->fHausbank_ID))
            text = static_cast<TBaseHausbank*>(hb.get())->LZessionstext();
    QString kern = text;
    kern.remove(QRegularExpression(QStringLiteral("[\\r\\n\\t ]")));
    lbKuZediert->setVisible(!kern.isEmpty());
    lbKuZediert->setToolTip(text);
}

void TfmAdresseD::euroumstAnpassen()
{
    // The row is shown when the currency of the role is an EU currency and hidden without a
    // currency. The edit sits in a container together with its text, so the container is passed to
    // setRowVisible: the layout knows the widget it holds, not the edit inside.
    for (auto [waehrung, euro] : {std::pair {edKuWaehrung, edKuEuroumst}, {edLiWaehrung, edLiEuroumst}, {edInWaehrung, edInEuroumst}}) {
        auto* w = static_cast<TBaseWaehrung*>(waehrung->Record());
        QWidget* zeile = euro->parentWidget();
        if (auto* l = qobject_cast<QFormLayout*>(zeile->parentWidget()->layout()))
            l->setRowVisible(zeile, w && w->fEU_Waehrung);
    }
}

void TfmAdresseD::waehrungSperren()
{
    // A currency switched over to the euro stays as it is; only the lock set here is lifted again.
    for (auto [w, gesperrt] : {std::pair {edKuWaehrung, GetKunde()->fWaehrung_1_ID != 0 && GetKunde()->LWaehrung_Auto_Umstellung()},
                               {edLiWaehrung, GetLieferant()->fWaehrung_1_ID != 0 && GetLieferant()->LWaehrung_Auto_Umstellung()},
                               {edInWaehrung, GetInteressent()->fWaehrung_1_ID != 0 && GetInteressent()->LWaehrung_Auto_Umstellung()}}) {
        // The property euroGesperrt marks the fields that were locked here. Without it the other
        // branch would also open a currency field that had been disabled for a different reason.
        if (gesperrt) {
            w->edit->setEnabled(false);
            w->edit->setProperty("euroGesperrt", true);
        } else if (w->edit->property("euroGesperrt").toBool()) {
            SecuritysafeSetEnabled(w->edit, true);
            w->edit->setProperty("euroGesperrt", false);
        }
    }
}

void TfmAdresseD::euroumstGewaehlt(TMkEdit* euro, TMkDataSource* ds)
{
    // The choice goes into the role at once, so that the lock sees it; the save writes it again.
    const int32_t id = StammEnumID(EIDTAutoEuro, euro->text());
    // An invalid code leaves the record as it is. For customer and vendor enumSchreiben refuses it
    // at the save.
    if (id < 0)
        return;
    if (ds == dsKunde)
        GetKunde()->fWaehrung_Auto_ID = id;
    else if (ds == dsLieferant)
        GetLieferant()->fWaehrung_Auto_ID = id;
    else
        GetInteressent()->fWaehrung_Auto_ID = id;
    waehrungSperren();
}

void TfmAdresseD::kreditlimitVerlassen(TMkNumericEdit* ed)
{
    // Leaving a limit converts it at once, so that a missing rate shows where it was typed.
    connect(ed, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { kreditlimitUebernehmen(); }); });
}

QLineEdit* TfmAdresseD::anlageFeld(QFormLayout* l, const char* name)
{
    // Shows when and by whom the address was created. The field has no data source: nachRefresh
    // writes the same text into the one of each role.
    auto* e = new QLineEdit(pnClient);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    l->addRow(QStringLiteral("Anlage:"), e);
    return e;
}

void TfmAdresseD::plzOrtZeile(QFormLayout* l)
{
    // Postcode and town share the row behind a display of the nation they belong to.
    int zeile = -1;
    QFormLayout::ItemRole rolle {};
    // takeRow takes the row out without deleting its widgets, but the layout items then belong to
    // the caller, hence the deletes. The label of the town is deleted with them, since the label
    // of the postcode stands for both fields.
    l->getWidgetPosition(edOrt, &zeile, &rolle);
    QFormLayout::TakeRowResult ort = l->takeRow(zeile);
    if (ort.labelItem)
        delete ort.labelItem->widget();
    delete ort.labelItem;
    delete ort.fieldItem;
    l->getWidgetPosition(edPlz, &zeile, &rolle);
    QFormLayout::TakeRowResult plz = l->takeRow(zeile);
    auto* box = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(box);
    hl->setContentsMargins(0, 0, 0, 0);
    edNationCopy = new QLineEdit(box);
    edNationCopy->setObjectName(QStringLiteral("edNationCopy"));
    edNationCopy->setEnabled(false);
    edNationCopy->setMaximumWidth(48);
    hl->addWidget(edNationCopy);
    hl->addWidget(edPlz);
    hl->addWidget(edOrt, 1);
    // The label is fetched before its item is deleted. Deleting the items removes the wrappers and
    // not the widgets, which by now live in the box or return with insertRow at the place the
    // postcode had.
    QWidget* beschriftung = plz.labelItem ? plz.labelItem->widget() : nullptr;
    delete plz.labelItem;
    delete plz.fieldItem;
    l->insertRow(zeile, beschriftung, box);
    connect(edNation->edit, &QLineEdit::textChanged, edNationCopy, [this](const QString& t) { edNationCopy->setText(t.trimmed().toUpper()); });
}

QLabel* TfmAdresseD::waehrungsName(QFormLayout* l, QWidget* feld, const char* name)
{
    // Takes the row of the field out, puts field and currency name into a box and returns the box
    // to the same place under the old label. From then on the layout knows the box and not the
    // field, so code that hides or looks for the row has to use the field's parent.
    int zeile = -1;
    QFormLayout::ItemRole rolle {};
    l->getWidgetPosition(feld, &zeile, &rolle);
    QFormLayout::TakeRowResult alt = l->takeRow(zeile);
    auto* box = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(box);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* lb = new QLabel(box);
    lb->setObjectName(QString::fromLatin1(name));
    hl->addWidget(feld);
    hl->addWidget(lb, 1);
    QWidget* beschriftung = alt.labelItem ? alt.labelItem->widget() : nullptr;
    delete alt.labelItem;
    delete alt.fieldItem;
    l->insertRow(zeile, beschriftung, box);
    return lb;
}

void TfmAdresseD::lieferantenHauptseite(QFormLayout* li)
{
    auto& vl = fLiVerweise;
    edLiBereich = rollenVerweis(vl, li, dsLieferant, "edLiBereich", "Bereich:", "Bereich_ID", SeitenCodeVerweis<TBaseBereich, TfmLIBereichB>(false), 9);
    edLiBereich->schreiben = rollenSetzer<TLieferant>(ROLLEN_CODE_SETZER(TBaseBereich, Bereich));
    edLiBereich->edit->setToolTip(QStringLiteral("Sammelkontenzuweisung"));
    edLiBank = bankVerweis(vl, li, dsLieferant, "edLiBank", false);
    cbLiUeberweisungssperre = rollenFeld<TMkCheckBox>(this, dsLieferant, li, "cbLiUeberweisungssperre", "Ueberweisungssperre",
                                                      "Überweisungssperre");
    edLiLieferbed = rollenVerweis(vl, li, dsLieferant, "edLiLieferbed", "Lieferbed:", "Lieferbed_ID",
                                  SeitenCodeVerweis<TBaseLieferbedingung, TfmLILieferbedingungB>(false), 3);
    // A single digit without sign or decimals. speichern checks it once more against the range in
    // the dictionary before something is written.
    edLiPreisliste = betragFeld(this, dsLieferant, li, "edLiPreisliste", "Preisliste", "Preisliste:", 0, false);
    edLiPreisliste->setMaxLength(1);
    edLiEigKdNr = rollenFeld<TMkEdit>(this, dsLieferant, li, "edLiEigKdNr", "Eig_Kundennummer", "Eigene KdNr.:");
    edLiEigKdNr->setMaxLength(15);
    edLiZahlart = rollenEnum(li, dsLieferant, "edLiZahlart", "Zahlart:", EIDTLIZahlart, [](TRecord* r) { return &static_cast<TLieferant*>(r)->fZahlart_ID; }, 5);
    edLiZahlgruppe = rollenVerweis(vl, li, dsLieferant, "edLiZahlgruppe", "Zahlgruppe:", "Mahnart_ID",
                                   SeitenCodeVerweis<TBaseMahnart, TfmLIMahnartB>(false), 3);
    nbLiZahlgruppe = new QPushButton(QStringLiteral("De&tails..."), pnClient);
    nbLiZahlgruppe->setObjectName(QStringLiteral("nbLiZahlgruppe"));
    li->addRow(QString(), nbLiZahlgruppe);
    connect(nbLiZahlgruppe, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { zahlgruppeZeigen(false); }); });
    edLiEuroumst = rollenEnum(li, dsLieferant, "edLiEuroumst", "Euroumst.:", EIDTAutoEuro, [](TRecord* r) { return &static_cast<TLieferant*>(r)->fWaehrung_Auto_ID; }, 5,
                              [this] { euroumstGewaehlt(edLiEuroumst, dsLieferant); });
    edLiWaehrung->nachAenderung = [this] { euroumstAnpassen(); };
    edLiLimit = betragFeld(this, dsLieferant, li, "edLiLimit", nullptr, "Limit:");
    lbLiLimitWaehrung = waehrungsName(li, edLiLimit, "lbLiLimitWaehrung");
    kreditlimitVerlassen(edLiLimit);
    edLiSpesen = rollenEnum(li, dsLieferant, "edLiSpesen", "Spesen (Ausl.):", EIDTSpesenZuLasten,
                            [](TRecord* r) { return &static_cast<TLieferant*>(r)->fSpesen_Zu_Lasten_ID; }, 5);
    edLiZahlungstext = rollenVerweis(vl, li, dsLieferant, "edLiZahlungstext", "Zahlungstext:", "VZ_Optionen_ID", VZOptionenVerweis(), 3);
    edLiGegenverr = rollenVerweis(vl, li, dsLieferant, "edLiGegenverr", "Gegenverr.:", "GegenverrKunde_ID", KundeKontoVerweis(), 9);
    cbLiEinmallieferant = rollenFeld<TMkCheckBox>(this, dsLieferant, li, "cbLiEinmallieferant", "Einmallieferant", "Einmallieferant");
    cbLiZahlref = rollenFeld<TMkCheckBox>(this, dsLieferant, li, "cbLiZahlref", "Zahlungsref_Abfragen", "Zahlref");
}

void TfmAdresseD::kundenSeiten(const std::function<QFormLayout*(const char*, const char*)>& seite)
{
    QFormLayout* d1 = seite("tsKuDetail1", "Detail &1");
    tsKuDetail1 = d1->parentWidget();
    auto& vl = fKuVerweise;
    klassifikation<TKunde, TfmKUBrancheB, TfmKUGebietB, TfmKUGruppeB, TfmKUVersandartB>(
        vl, d1, dsKunde, "edKu", true, true, edKuBranche, edKuGebiet, edKuGruppe, edKuVersandart, edKuTour, edKuABC);
    edKuVertreter1 = vertreterVerweis(vl, d1, dsKunde, "edKuVertreter1", "Vertreter 1:", "Vertreter_1_ID", edKuProvision1,
                                      "Provision_1", false);
    edKuVertreter1->schreiben = rollenSetzer<TKunde>(ROLLEN_CODE_SETZER(TBaseVertreter, Vertreter_1));
    edKuVertreter2 = vertreterVerweis(vl, d1, dsKunde, "edKuVertreter2", "Vertreter 2:", "Vertreter_2_ID", edKuProvision2,
                                      "Provision_2", false);
    edKuReAdr = rollenVerweis(vl, d1, dsKunde, "edKuReAdr", "RE-Adr:", "Rechnung_Adresse_ID", KundeKontoVerweis(), 9);
    edKuStatAdr = rollenVerweis(vl, d1, dsKunde, "edKuStatAdr", "Stat-Adr:", "Statistik_Adresse_ID", KundeKontoVerweis(), 9);
    edKuLiAdr = rollenVerweis(vl, d1, dsKunde, "edKuLiAdr", "LI-Adr:", "Liefersch_Adresse_ID", TfmLieferadresseKundeB::FeldDef(), 9);
    // The list of delivery addresses is given functions and not values. Address and chosen id are
    // read when they are needed, so they match the record the form holds at that time.
    TfmLieferadresseKundeB::FuerFeld(
        edKuLiAdr->edit, [this]() -> const TAdresse* { return GetAdresse(); },
        [this] { return GetKunde() ? int32_t(GetKunde()->fLiefersch_Adresse_ID) : 0; });
    edKuMwstNation = rollenVerweis(vl, d1, dsKunde, "edKuMwstNation", "Best.Land:", "Mwst_Nation_ID", NationVerweis(), 3);
    nbKuAusdrucke = new QPushButton(QStringLiteral("Ausdru&cke..."), pnClient);
    nbKuAusdrucke->setObjectName(QStringLiteral("nbKuAusdrucke"));
    d1->addRow(QString(), nbKuAusdrucke);
    connect(nbKuAusdrucke, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { ausdruckeZeigen(); }); });
    cbKuSammelrechnung = rollenFeld<TMkCheckBox>(this, dsKunde, d1, "cbKuSammelrechnung", "Sammelrechnung", "Sammelrechnung");
    edKuReAnsprechpartner =
        rollenVerweis(vl, d1, dsKunde, "edKuReAnsprechpartner", "AP für RE:", "RechnungAnsprechp_ID", ansprechpartnerDef(), 11);
    ansprechpartnerVerweis(edKuReAnsprechpartner);
    edKuLiefersperre = rollenEnum(d1, dsKunde, "edKuLiefersperre", "Liefersperre:", EIDTLiefersperre,
                                  [](TRecord* r) { return &static_cast<TKunde*>(r)->fLiefersperre_ID; }, 1);
    nbKuMerkmale = merkmaleKnopf(d1, dsKunde, "nbKuMerkmale", "KU-Merkmale...");

    QFormLayout* d2 = seite("tsKuDetail2", "Detail &2");
    tsKuDetail2 = d2->parentWidget();
    edKuAnlage = anlageFeld(d2, "edKuAnlage");
    // The array starts at 0 and the names at 1: edKuText[0] is called edKuText1 and bound to
    // Text_1. The numeric fields below count the same way.
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        edKuText[i] = rollenFeld<TMkEdit>(this, dsKunde, d2, ("edKuText" + n).constData(), ("Text_" + n).constData(),
                                          ("Text " + n + ":").constData());
        edKuText[i]->setMaxLength(30);
    }
    // An entry is found by the code of its nation, in upper case, and its name comes from the tax
    // office it refers to. If that cannot be read, the name stays empty.
    TStammVerweis::TDef hfa;
    hfa.recClass = TBaseHausfinanzamt::StaticClass();
    hfa.browse = [] { return TFormClass::Of<TfmHausfinanzamtB>(); };
    hfa.key = [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHausfinanzamt::MakeKeyNationCode(k, key, t.trimmed().toUpper()); };
    hfa.code = [](TRecord* r) { return static_cast<TBaseHausfinanzamt*>(r)->LNation_Code().trimmed(); };
    hfa.name = [](TRecord* r) {
        auto fa = StammRecordZuID(TBaseFinanzamt::StaticClass(), static_cast<TBaseHausfinanzamt*>(r)->fFinanzamt_ID);
        return fa ? static_cast<TBaseFinanzamt*>(fa.get())->LBezeichnung().trimmed() : QString();
    };
    edKuHausfinanzamt = rollenVerweis(vl, d2, dsKunde, "edKuHausfinanzamt", "Hausfinanzamt:", "StandardHFA_ID", hfa, 3);
    std::tie(rbKuPrivat, rbKuFirma) = privatFirma(this, d2, "rbKuPrivat", "rbKuFirma", false);
    cbKuRePos = rollenFeld<TMkCheckBox>(this, dsKunde, d2, "cbKuRePos", "RePos_zusammenfassen", "ähnliche RE-Pos. zusammenfassen");
    cbKuBuchenAufZentrale = rollenFeld<TMkCheckBox>(this, dsKunde, d2, "cbKuBuchenAufZentrale", "BuchenAufZentrale",
                                                    "Buchen auf Zentrale");
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        edKuNumerisch[i] = betragFeld(this, dsKunde, d2, ("edKuNumerisch" + n).constData(), ("Numerisch_" + n).constData(),
                                      ("Numerisch " + n + ":").constData());
    }
    edKuMatchcode = rollenFeld<TMkEdit>(this, dsKunde, d2, "edKuMatchcode", "Kunde_Matchcode", "Ku-Matchcode:");
    edKuMatchcode->setMaxLength(30);
    edKuKtonrZentrale = rollenFeld<TMkSpeedEdit>(this, dsKunde, d2, "edKuKtonrZentrale", "KtonrZentrale", "Konto Zentrale:");
    zentraleVerweis();
    cbKuBestellnrZwingend = rollenFeld<TMkCheckBox>(this, dsKunde, d2, "cbKuBestellnrZwingend", "Bestellnr_Zwingend",
                                                    "Bestellnummer zwingend");
    cbKuBestellnrZwingend->setEnabled(false);
    // These rows are built and bound but not shown. The controls exist like the others, so code
    // that reaches them needs no test for null.
    for (QWidget* w : {static_cast<QWidget*>(edKuKtonrZentrale), static_cast<QWidget*>(cbKuBestellnrZwingend)})
        d2->setRowVisible(w, false);

    QFormLayout* kv = seite("tsKuVersicherung", "Vers.");
    tsKuVersicherung = kv->parentWidget();
    cbKuKreditversicherung = rollenFeld<TMkCheckBox>(this, dsKunde, kv, "cbKuKreditversicherung", "Kreditversicherung",
                                                     "Kreditversicherung");
    edKuKVAb = rollenFeld<TMkDateEditEx>(this, dsKunde, kv, "edKuKVAb", "KV_ab", "ab:");
    edKuKVBis = rollenFeld<TMkDateEditEx>(this, dsKunde, kv, "edKuKVBis", "KV_bis", "bis:");
    for (TMkDateEditEx* e : {edKuKVAb, edKuKVBis})
        e->SetEmptyDate(true);
    edKuKVLimit = betragFeld(this, dsKunde, kv, "edKuKVLimit", nullptr, "Limit:");
    lbKuKVLimitWaehrung = waehrungsName(kv, edKuKVLimit, "lbKuKVLimitWaehrung");
    edKuKVNummer = rollenFeld<TMkEdit>(this, dsKunde, kv, "edKuKVNummer", "KV_Nummer", "Nummer:");
    edKuKVNummer->setMaxLength(50);
    edKuKVSelbstbehalt = betragFeld(this, dsKunde, kv, "edKuKVSelbstbehalt", "KV_Selbstbehalt", "Selbstbehalt: %", 3);
    connect(cbKuKreditversicherung, &QCheckBox::clicked, this, [this] { kreditversicherungFreigeben(); });
}

void TfmAdresseD::zentraleVerweis()
{
    // The head office is kept by its account number, not by a reference: the field holds the number chosen.
    TMkSpeedEdit* e = edKuKtonrZentrale;
    e->setMaxLength(9);
    StammGross(e);
    e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TKunde::StaticClass(); };
    // The typed account number is upper-cased for the look-up, as the field does with input. The
    // same key serves ReadRecord and the list.
    e->onGetKey = [e](QObject*, int8_t& k, TKeyBuffer& key) { TBaseKunde::MakeKeyKtonr(k, key, e->text().trimmed().toUpper()); };
    e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmKundeB>(); };
    // Only a number the user typed is looked up on leaving; a refreshed one stays as stored.
    auto getippt = std::make_shared<bool>(false);
    // The flag is shared by handlers that live on after this method, so it sits in a shared_ptr
    // that each of them copies. A stored number is shown without textEdited being emitted, which
    // leaves the flag false.
    connect(e, &QLineEdit::textEdited, this, [getippt] { *getippt = true; });
    // Finishes an entry. A record found replaces the text by its account number. The text is then
    // remembered as the current one, the flag is cleared so that leaving the field again looks
    // nothing up, and the form counts as changed, also when no record was found.
    const auto gewaehlt = [this, e, getippt](bool ok) {
        if (ok && e->SelectedRecord())
            e->setText(static_cast<TBaseKunde*>(e->SelectedRecord())->LKtonr().trimmed());
        e->RememberText();
        *getippt = false;
        SetDirtyData(true);
    };
    e->OnExit = TNotifyEvent(this, this, [this, e, gewaehlt, getippt](QObject*) {
        TApplication::Instance().Guard(this, [e, gewaehlt, getippt] {
            if (!*getippt)
                return;
            // An emptied field is accepted as it is. Without this case the empty number would be
            // looked up, and the customer list would open for a user who just wants to clear the
            // field.
            if (e->text().trimmed().isEmpty()) {
                e->clear();
                gewaehlt(false);
                return;
            }
            // A number no customer has opens the customer list; leaving it keeps what was typed.
            gewaehlt(e->ReadRecord() == 0 || e->SelectRecord(srSelect));
        });
    });
    e->onSelect = TNotifyEvent(this, this, [this, e, gewaehlt](QObject*) {
        TApplication::Instance().Guard(this, [e, gewaehlt] {
            // A choice that is broken off puts the former text back and remembers it. The form is
            // not marked as changed in that case.
            const QString vorher = e->text();
            if (e->SelectRecord(srSelect)) {
                gewaehlt(true);
                return;
            }
            e->setText(vorher);
            e->RememberText();
        });
    });
}

QPushButton* TfmAdresseD::merkmaleKnopf(QFormLayout* l, TMkDataSource* ds, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromUtf8(caption), pnClient);
    b->setObjectName(QString::fromLatin1(name));
    l->addRow(QString(), b);
    // The values go into the role record; the address save stores them with it.
    connect(b, &QPushButton::clicked, this, [this, b, ds] {
        TApplication::Instance().Guard(this, [this, b, ds] {
            std::unique_ptr<TfmMerkmalD> d(TFormBaseDetail::CreateForParent<TfmMerkmalD>(nullptr, nullptr));
            d->SetDataSource(ds);
            d->SetTopLeftComponent(b, false);
            if (d->ShowData(dmChange) == mrOk)
                SetDirtyData(true);
        });
    });
    return b;
}

void TfmAdresseD::kreditversicherungFreigeben()
{
    const bool an = cbKuKreditversicherung->isChecked();
    // Subject to the user's rights: a field they disable stays disabled.
    for (QWidget* w : std::initializer_list<QWidget*> {edKuKVAb, edKuKVBis, edKuKVNummer, edKuKVSelbstbehalt})
        SecuritysafeSetEnabled(w, an);
    // The limit also needs the currency context: without one seitenAnzeigen shows 0 in the field
    // and seitenSchreiben does not write it, so input would be lost.
    SecuritysafeSetEnabled(edKuKVLimit, an && LayoutCurrencyContext());
}

void TfmAdresseD::lieferantenSeiten(const std::function<QFormLayout*(const char*, const char*)>& seite)
{
    QFormLayout* d1 = seite("tsLiDetail1", "Detail &1");
    tsLiDetail1 = d1->parentWidget();
    edLiAnlage = anlageFeld(d1, "edLiAnlage");
    auto& vl = fLiVerweise;
    klassifikation<TLieferant, TfmLIBrancheB, TfmLIGebietB, TfmLIGruppeB, TfmLIVersandartB>(
        vl, d1, dsLieferant, "edLi", false, false, edLiBranche, edLiGebiet, edLiGruppe, edLiVersandart, edLiTour, edLiABC);
    cbLiEinkaufssperre = rollenFeld<TMkCheckBox>(this, dsLieferant, d1, "cbLiEinkaufssperre", "Einkaufssperre", "Einkaufssperre:");
    edLiMwstNation = rollenVerweis(vl, d1, dsLieferant, "edLiMwstNation", "Mwst-Nation:", "Mwst_Nation_ID", NationVerweis(), 3);
    cbLiNichtSteuerbar = rollenFeld<TMkCheckBox>(this, dsLieferant, d1, "cbLiNichtSteuerbar", "GgktoNichtSteuerbar",
                                                 "Rechnung/Gutschrift nicht steuerbar ");
    edLiARA = rollenFeld<TMkEdit>(this, dsLieferant, d1, "edLiARA", "ARA_Lizenznummer", "ARA Lizenznr.:");
    edLiARA->setMaxLength(10);
    edLiDienstgebernr = rollenFeld<TMkEdit>(this, dsLieferant, d1, "edLiDienstgebernr", "Dienstgebernummer", "Dienstg.Nr.:");
    edLiDienstgebernr->setMaxLength(20);
    nbLiDGPruefen = new QPushButton(QStringLiteral("Prüfen"), pnClient);
    nbLiDGPruefen->setObjectName(QStringLiteral("nbLiDGPruefen"));
    nbLiDGPruefen->setToolTip(QStringLiteral("Dienstgebernummer bei der Sozialversicherung prüfen"));
    d1->addRow(QString(), nbLiDGPruefen);
    cbLiEPU = new QCheckBox(QStringLiteral("EPU, ARGE ..."), pnClient);
    cbLiEPU->setObjectName(QStringLiteral("cbLiEPU"));
    d1->addRow(QString(), cbLiEPU);
    cbLiKeineGKK = rollenFeld<TMkCheckBox>(this, dsLieferant, d1, "cbLiKeineGKK", "KeineDGNummer", "keine GKK Zahlung");
    nbLiMerkmale = merkmaleKnopf(d1, dsLieferant, "nbLiMerkmale", "LI-Merkmale...");
    // fDienstgeber gets the four controls and holds the rules between them; the handlers below
    // just pass the events on. It has to be filled before the first refresh, because
    // seitenAnzeigen calls NachRefresh on it.
    fDienstgeber.feld = edLiDienstgebernr;
    fDienstgeber.pruefen = nbLiDGPruefen;
    fDienstgeber.epu = cbLiEPU;
    fDienstgeber.keine = cbLiKeineGKK;
    // cbLiEPU was not built by rollenFeld, so its handler marks the form as changed itself.
    // cbLiKeineGKK has that connection already.
    connect(cbLiEPU, &QCheckBox::clicked, this, [this] {
        SetDirtyData(true);
        fDienstgeber.EpuClick();
    });
    connect(cbLiKeineGKK, &QCheckBox::clicked, this, [this] { fDienstgeber.KeineClick(); });
    connect(edLiDienstgebernr, &QLineEdit::editingFinished, this, [this] { fDienstgeber.Verlassen(); });
    // The contractor list is asked with the client's own VAT and employer numbers.
    connect(nbLiDGPruefen, &QPushButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] {
            // Runs the rules for leaving the field first, so the button checks the number in the
            // form it has after the field was left.
            fDienstgeber.Verlassen();
            if (!TfmFirmaD::SVAbfrage())
                return NichtVerfuegbar(QStringLiteral("Dienstgebernummer prüfen"));
            // Without a company record both own numbers are passed on as empty strings.
            const auto firma = TFirma::CreateAndInit();
            const QString eigeneUID = firma ? firma->LUID_Nummer().trimmed() : QString();
            const QString eigeneDGN = firma ? firma->LDienstgebernummer().trimmed() : QString();
            UiServices().MessageDlg(TfmFirmaD::SVPruefen(eigeneUID, eigeneDGN, edLiDienstgebernr->text(), edLiUidNr->edit->text().trimmed()),
                                    mtInformation, mbOKOnly, 0);
        });
    });

    QFormLayout* d2 = seite("tsLiDetail2", "Detail &2");
    tsLiDetail2 = d2->parentWidget();
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        edLiText[i] = rollenFeld<TMkEdit>(this, dsLieferant, d2, ("edLiText" + n).constData(), ("Text_" + n).constData(),
                                          ("Text " + n + ":").constData());
        edLiText[i]->setMaxLength(30);
    }
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        edLiNumerisch[i] = betragFeld(this, dsLieferant, d2, ("edLiNumerisch" + n).constData(), ("Numerisch_" + n).constData(),
                                      ("Numerisch " + n + ":").constData());
    }
    edLiMatchcode = rollenFeld<TMkEdit>(this, dsLieferant, d2, "edLiMatchcode", "Lieferant_Matchcode", "Li-Matchcode:");
    edLiMatchcode->setMaxLength(30);
    edLiSEPA = rollenFeld<TMkEdit>(this, dsLieferant, d2, "edLiSEPA", "SEPA_GlaeubigerIdent", "SEPA C&rdt-ID:");
    edLiSEPA->setMaxLength(35);
    edLiSEPA->setToolTip(QStringLiteral("SEPA Gläubigerident."));
    StammGross(edLiSEPA);
    edLiZahlungsfreigabe = rollenFeld<TMkEdit>(this, dsLieferant, d2, "edLiZahlungsfreigabe", "Zahlungsfreigabe",
                                               "Zahlungsfreigabe: Dokument:");
    edLiZahlungsfreigabe->setMaxLength(50);
    edLiZahlungsfreigabeBis = rollenFeld<TMkDateEditEx>(this, dsLieferant, d2, "edLiZahlungsfreigabeBis", "Zahlungsfreigabe_Bis", "bis:");
    edLiZahlungsfreigabeBis->SetEmptyDate(true);
}

void TfmAdresseD::interessentenSeiten(QFormLayout* in, const std::function<QFormLayout*(const char*, const char*)>& seite)
{
    auto& vl = fInVerweise;
    // The prospect uses the customer's lists and codes, here and for the terms of delivery and
    // payment. interessentZuKunde can therefore copy the ids as they are: they already point to
    // records of the customer's side.
    klassifikation<TInteressent, TfmKUBrancheB, TfmKUGebietB, TfmKUGruppeB, TfmKUVersandartB>(
        vl, in, dsInteressent, "edIn", true, false, edInBranche, edInGebiet, edInGruppe, edInVersandart, edInTour, edInABC);
    edInLieferbed = rollenVerweis(vl, in, dsInteressent, "edInLieferbed", "Lieferbed:", "Lieferbed_ID",
                                  SeitenCodeVerweis<TBaseLieferbedingung, TfmKULieferbedingungB>(true), 3);
    edInPreisliste = rollenVerweis(vl, in, dsInteressent, "edInPreisliste", "Preisliste:", "Preisliste_ID", PreislisteVerweis(), 3);
    edInVertreter1 = vertreterVerweis(vl, in, dsInteressent, "edInVertreter1", "Vertreter 1:", "Vertreter_1_ID", edInProvision1,
                                      "Provision_1", true);
    edInVertreter1->schreiben = rollenSetzer<TInteressent>(ROLLEN_CODE_SETZER(TBaseVertreter, Vertreter_1));
    edInVertreter2 = vertreterVerweis(vl, in, dsInteressent, "edInVertreter2", "Vertreter 2:", "Vertreter_2_ID", edInProvision2,
                                      "Provision_2", true);
    edInRabatt1 = betragFeld(this, dsInteressent, in, "edInRabatt1", "Rabatt_1", "Rab 1:");
    edInRabatt2 = betragFeld(this, dsInteressent, in, "edInRabatt2", "Rabatt_2", "Rab 2:");
    edInZahlungsbed = rollenVerweis(vl, in, dsInteressent, "edInZahlungsbed", "Zahlbed:", "Zahlungsbed_ID",
                                    ZahlungsbedingungVerweis(true), 3);
    edInHausbank = rollenVerweis(vl, in, dsInteressent, "edInHausbank", "Hausbank:", "Hausbank_ID", HausbankVerweis(), 3);

    QFormLayout* d = seite("tsInDetail", "Detail");
    tsInDetail = d->parentWidget();
    edInAnlage = anlageFeld(d, "edInAnlage");
    std::tie(rbInPrivat, rbInFirma) = privatFirma(this, d, "rbInPrivat", "rbInFirma", true);
    nbInMerkmale = merkmaleKnopf(d, dsInteressent, "nbInMerkmale", "IN-Merkmale...");
}

void TfmAdresseD::seitenAnzeigen()
{
    for (auto* liste : {&fKuVerweise, &fLiVerweise, &fInVerweise})
        for (TStammVerweis* v : *liste) {
            // Showing a reference also sets zuletzt to the id of its representative, or to 0 for
            // an empty field and for references of another kind. vertreterVerweis tells a new
            // choice from an unchanged one by it.
            v->Anzeigen();
            auto* vt = dynamic_cast<TBaseVertreter*>(v->Record());
            v->setProperty("zuletzt", vt ? int32_t(vt->fID) : 0);
        }
    rbKuFirma->setChecked(GetKunde()->fIstFirma);
    rbKuPrivat->setChecked(!GetKunde()->fIstFirma);
    // Which of the two amounts is the home currency's the open client tells; without it the limit stays shut.
    edKuKVLimit->SetAsCurrency(LayoutCurrencyContext() ? GetKunde()->LKV_Limit() : Currency());
    edKuKreditlimit->SetAsCurrency(LayoutCurrencyContext() ? GetKunde()->LKreditlimit() : Currency());
    edLiLimit->SetAsCurrency(LayoutCurrencyContext() ? GetLieferant()->LKreditlimit() : Currency());
    edInKreditlimit->SetAsCurrency(LayoutCurrencyContext() ? GetInteressent()->LKreditlimit() : Currency());
    for (QWidget* e : {static_cast<QWidget*>(edKuKreditlimit), static_cast<QWidget*>(edLiLimit), static_cast<QWidget*>(edInKreditlimit)})
        e->setEnabled(LayoutCurrencyContext() != nullptr);
    enumAnzeigen();
    // These steps read the references and records, so they come after the loop above has shown
    // them. The lock of the currencies looks at the role records themselves.
    zessionAnzeigen();
    euroumstAnpassen();
    waehrungSperren();
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    for (QLabel* l : {lbKuKreditlimitWaehrung, lbKuKVLimitWaehrung, lbLiLimitWaehrung, lbInKreditlimitWaehrung})
        l->setText(inland ? inland->Bezeichnung.trimmed() : QString());
    rbInFirma->setChecked(GetInteressent()->fIstFirma);
    rbInPrivat->setChecked(!GetInteressent()->fIstFirma);
    kreditversicherungFreigeben();
    fDienstgeber.NachRefresh();
    // A button is shown when the client has features for the record class of its role. Without the
    // feature object the three buttons are hidden.
    TMandantMerkmale* mm = MandantMerkmale();
    for (auto [b, ds] : {std::pair {nbKuMerkmale, dsKunde}, {nbLiMerkmale, dsLieferant}, {nbInMerkmale, dsInteressent}})
        b->setVisible(mm && mm->MerkmaleAnzeigen(ds->RecClass()));
}

void TfmAdresseD::seitenSchreiben()
{
    GetKunde()->fIstFirma = rbKuFirma->isChecked();
    // Without the currency context the limit fields show 0, which is not the stored amount.
    // Skipping the block keeps the stored limits from being overwritten with 0.
    if (LayoutCurrencyContext()) {
        GetKunde()->SKV_Limit(edKuKVLimit->GetAsCurrency());
        // A limit its exit could not convert is converted now; the save fails with it.
        kreditlimitUebernehmen();
    }
    enumSchreiben();
    GetInteressent()->fIstFirma = rbInFirma->isChecked();
}

void TfmAdresseD::kreditlimitUebernehmen()
{
    if (!LayoutCurrencyContext())
        return;
    // Compares before it converts, so a limit that was left alone keeps the amount in the
    // alternative currency it was stored with. If 5000 is shown and stored, nothing happens; 6000
    // entered stores 6000 and its converted value. Leaving one limit field checks the limits of
    // the three roles, not just its own.
    if (edKuKreditlimit->GetAsCurrency() != GetKunde()->LKreditlimit())
        kreditlimitSetzen(GetKunde(), edKuKreditlimit->GetAsCurrency());
    if (edLiLimit->GetAsCurrency() != GetLieferant()->LKreditlimit())
        kreditlimitSetzen(GetLieferant(), edLiLimit->GetAsCurrency());
    if (edInKreditlimit->GetAsCurrency() != GetInteressent()->LKreditlimit())
        kreditlimitSetzen(GetInteressent(), edInKreditlimit->GetAsCurrency());
}

void TfmAdresseD::interessentZuKunde()
{
    TAdresse* a = GetAdresse();
    TKunde* k = GetKunde();
    TInteressent* i = GetInteressent();
    // The prospect's latest input is still in the controls. It is moved into the record before the
    // copy: first the bound fields, then the references, with changed texts resolved on the way.
    dsInteressent->RestoreWoValidate();
    for (TStammVerweis* v : fInVerweise) {
        if (v->edit->isModified())
            v->Aufloesen(false);
        v->Schreiben();
    }
    i->fIstFirma = rbInFirma->isChecked();
    k->fWaehrung_1_ID = i->fWaehrung_1_ID;
    k->fWaehrung_Auto_ID = i->fWaehrung_Auto_ID;
    k->fGruppe_ID = i->fGruppe_ID;
    k->fGruppe_Code = i->fGruppe_Code;
    k->fBranche_ID = i->fBranche_ID;
    k->fBranche_Code = i->fBranche_Code;
    k->fGebiet_ID = i->fGebiet_ID;
    k->fGebiet_Code = i->fGebiet_Code;
    k->fTour_ID = i->fTour_ID;
    k->fTour_Code = i->fTour_Code;
    k->fZahlungsbed_ID = i->fZahlungsbed_ID;
    k->fLieferbed_ID = i->fLieferbed_ID;
    k->fVersandart_ID = i->fVersandart_ID;
    k->fVertreter_1_ID = i->fVertreter_1_ID;
    k->fVertreter_1_Code = i->fVertreter_1_Code;
    k->fProvision_1 = Currency(i->fProvision_1);
    k->fVertreter_2_ID = i->fVertreter_2_ID;
    k->fProvision_2 = Currency(i->fProvision_2);
    // A prospect without a price list leaves the customer's own.
    if (i->fPreisliste_ID)
        k->fPreisliste_ID = i->fPreisliste_ID;
    // Copies as many bytes as the customer's field has. The prospect's field must be at least that
    // long, so a change to this field in one record class has to be made in the other too. The
    // same holds for fMerkmal below.
    std::memcpy(k->fABC_Kennzeichen, i->fABC_Kennzeichen, sizeof k->fABC_Kennzeichen);
    k->fKreditlimit_1 = Currency(i->fKreditlimit_1);
    k->fKreditlimit_2 = Currency(i->fKreditlimit_2);
    k->fRabatt_1 = Currency(i->fRabatt_1);
    k->fRabatt_2 = Currency(i->fRabatt_2);
    std::memcpy(k->fMerkmal, i->fMerkmal, sizeof k->fMerkmal);
    k->fIstFirma = i->fIstFirma;
    // The VAT nation does not come from the prospect but from the nation of the address record.
    k->fMwst_Nation_ID = a->fNation_ID;
    k->fAdresse_UIDNR_ID = i->fAdresse_UIDNR_ID;
    // The record holds the new data now, and the customer's controls are filled from it. Currency
    // and payment terms are shown one by one, because they do not stand in fKuVerweise and
    // seitenAnzeigen leaves them out.
    dsKunde->Refresh();
    edKuWaehrung->Anzeigen();
    edKuZahlungsbed->Anzeigen();
    seitenAnzeigen();
    // Validate refuses an empty account, so the new customer starts with AUTO and gets its number
    // with the save.
    if (edKuKtonr->text().trimmed().isEmpty())
        edKuKtonr->setText(kAuto);
}

// ---------------------------------------------------------------- VAT ids

TStammVerweis* TfmAdresseD::uidFeld(QFormLayout* l, TMkDataSource* ds, const char* name, const char* caption, const char* idFeld,
                                    QPushButton** pruefen, const char* pruefName, QLabel*& label, const char* lbName)
{
    // The key joins the address id with the number, so a number is looked up among those of this
    // address; without an address the id is 0. The name function is null, since there is no text
    // to show beside a VAT id.
    TStammVerweis::TDef def {TAdresseUIDNR::StaticClass(), [] { return TFormClass::Of<TfmAdresseUidnrB>(); },
                             [this](const QString& t, int8_t& k, TKeyBuffer& key) {
                                 TBaseAdresseUIDNR::MakeKeyUID_Nummer(k, key, GetAdresse() ? int32_t(GetAdresse()->fID) : 0, t);
                             },
                             [](TRecord* r) { return static_cast<TBaseAdresseUIDNR*>(r)->LUID_Nummer(); },
                             nullptr};
    auto* v = new TStammVerweis(this, l, name, QString::fromUtf8(caption), idFeld, def, 20);
    v->quelle = ds;
    v->edit->setToolTip(QStringLiteral("Umsatzsteueridentifikationsnummer"));
    // Extends the row of the edit. The button goes to position 1 and the label behind it; for the
    // delivery address, which has no button, the label takes position 1.
    auto* zeile = qobject_cast<QHBoxLayout*>(v->edit->parentWidget()->layout());
    if (pruefen) {
        *pruefen = new QPushButton(QStringLiteral("Prüfen"), v->edit->parentWidget());
        (*pruefen)->setObjectName(QString::fromLatin1(pruefName));
        (*pruefen)->setFocusPolicy(Qt::NoFocus);
        zeile->insertWidget(1, *pruefen);
        connect(*pruefen, &QPushButton::clicked, this,
                [this, v] { TApplication::Instance().Guard(this, [v] { UIDNummerOnlinePruefen(v->edit->text()); }); });
    }
    // The role fields' check state reads its own name until a number is shown.
    label = new QLabel(pruefen ? QStringLiteral("UIDNrPrüfung") : QString(), v->edit->parentWidget());
    label->setObjectName(QString::fromLatin1(lbName));
    zeile->insertWidget(pruefen ? 2 : 1, label);
    QLabel* lb = label;
    TMkSpeedEdit* e = v->edit;
    connect(e, &QLineEdit::textChanged, this, [e, lb](const QString& t) {
        // VAT ids are upper case however they are typed.
        if (t != t.toUpper()) {
            // setText makes the signal fire again with the upper-case text, and that inner run
            // updates the check state, so this one returns. The cursor is put back because setText
            // moves it to the end, which would disturb typing in the middle of a number.
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
            return;
        }
        UIDPruefungAnzeigen(t, lb);
    });
    // A number typed stays as typed until the save; only the selection reads a record.
    v->edit->OnExit = TNotifyEvent(this, this, [this, v](QObject*) { TApplication::Instance().Guard(this, [this, v] { uidVerlassen(v); }); });
    // The vendor's field is recognised by its object name, so the name given in the constructor
    // has to stay in step with this one.
    const bool lieferant = v->edit->objectName() == u"edLiUidNr";
    v->edit->onSelect = TNotifyEvent(this, this, [this, v, lieferant](QObject*) {
        TApplication::Instance().Guard(this, [this, v, lieferant] { uidWaehlen(v, lieferant); });
    });
    v->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* u = qobject_cast<TfmAdresseUidnrB*>(b)) {
            u->FfuerKunde = cbKunde->isChecked();
            u->FfuerLieferant = cbLieferant->isChecked();
            u->SetFuerAdresse(GetAdresse());
        }
    };
    return v;
}

bool TfmAdresseD::UIDTippbar(TStammVerweis* v)
{
    // Whether a number may be typed is kept in the options of the edit, where uidTippen sets it,
    // and not in a flag of the form.
    return v->edit->speedOptions() & SpeedOpt(soEditEnabled);
}

void TfmAdresseD::uidTippen(TStammVerweis* v, bool hatUID)
{
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    // Typing is open for an EU nation, unless a stored address that is being changed already has
    // an id. With such a nation and id 0 the user can type; with id 5 in dmChange just the list
    // button works. Another nation, or none, closes typing in each mode.
    const bool tippen = !(hatUID && fMode == dmChange) && n && n->fEU_Land;
    // Without typing the field takes no focus; its list button stays usable, so it is not read-only.
    v->edit->SetSpeedOptions(tippen ? SpeedOpt(soEditEnabled) | SpeedOpt(soSpeedEnabled) : SpeedOpt(soSpeedEnabled));
}

void TfmAdresseD::uidRegelnKunde()
{
    TKunde* k = GetKunde();
    uidTippen(edKUUIDNummer, k && k->fAdresse_UIDNR_ID != 0);
    // A company has its VAT id; the one-stop-shop numbers stand for private customers.
    const bool hat = k && k->fAdresse_UIDNR_ID != 0;
    // With a VAT id the choice between Privat and Firma follows from the number, so the buttons
    // are locked. Without one they open again as far as the rights allow and keep their setting.
    for (QRadioButton* b : {rbKuPrivat, rbKuFirma})
        SecuritysafeSetEnabled(b, !hat);
    if (hat) {
        const bool oss = UIDIstOSS(edKUUIDNummer->edit->text());
        rbKuPrivat->setChecked(oss);
        rbKuFirma->setChecked(!oss);
    }
}

void TfmAdresseD::uidRegelnLieferant()
{
    TLieferant* l = GetLieferant();
    uidTippen(edLiUidNr, l && l->fAdresse_UIDNR_ID != 0);
}

void TfmAdresseD::uidRegelnInteressent()
{
    TInteressent* i = GetInteressent();
    uidTippen(edINUIDNummer, i && i->fAdresse_UIDNR_ID != 0);
}

void TfmAdresseD::uidRegelnLieferadresse()
{
    // Only a pure delivery address keeps a VAT id of its own.
    const bool sichtbar = cbLieferadresse->isChecked() && !cbKunde->isChecked() && !cbLieferant->isChecked() && !cbInteressent->isChecked();
    // A field the user's rights hide stays hidden, with its label and its check state.
    const bool erlaubt = QueryRightByUserID(edLAUIDNummer->edit, CurrentUserID) != crHidden;
    for (QWidget* w : {static_cast<QWidget*>(edLAUIDNummer->label), edLAUIDNummer->edit->parentWidget()})
        w->setVisible(sichtbar && erlaubt);
    SecuritysafeSetVisible(lbLAUIDPruefung, sichtbar && erlaubt);
    TAdresse* a = GetAdresse();
    // The id counts where the record itself carries the delivery-address flag; the tick in the
    // form alone is not enough to close the field.
    uidTippen(edLAUIDNummer, a && a->fIst_Lieferadresse && a->fLAAdresse_UIDNR_ID != 0);
}

void TfmAdresseD::uidSpiegeln(TStammVerweis* von, TStammVerweis* nach)
{
    connect(von->edit, &QLineEdit::textChanged, this, [this, von, nach] {
        // The text as it stands now: an upper-casing in between has changed it.
        const QString t = von->edit->text();
        // While records are loaded or shown nothing is passed on, so each role keeps the number of
        // its own record. Otherwise one field must be open for typing: the source for the delivery
        // address, the target for the other pairs. The comparison below ends the echo between
        // customer and vendor, which are linked in both directions.
        if (fUIDAnzeigen || fLaden || !UIDTippbar(von == edLAUIDNummer ? von : nach))
            return;
        if (nach->edit->text() != t)
            nach->edit->setText(t);
    });
}

void TfmAdresseD::uidAnzeigen()
{
    // The flag keeps uidSpiegeln from copying the number shown first into the next field. The
    // rules run afterwards, because uidRegelnKunde reads the text to recognise a one-stop-shop
    // number. The check states are set by hand at the end, since a text that did not change emits
    // no textChanged.
    fUIDAnzeigen = true;
    for (TStammVerweis* v : {edKUUIDNummer, edLiUidNr, edINUIDNummer, edLAUIDNummer})
        v->Anzeigen();
    fUIDAnzeigen = false;
    uidRegelnKunde();
    uidRegelnLieferant();
    uidRegelnInteressent();
    uidRegelnLieferadresse();
    UIDPruefungAnzeigen(edKUUIDNummer->edit->text(), lbKUUIDPruefung);
    UIDPruefungAnzeigen(edLiUidNr->edit->text(), lbLIUIDPruefung);
}

void TfmAdresseD::uidWaehlen(TStammVerweis* v, bool lieferant)
{
    if (lieferant) {
        SetDirtyData(true);
        KopieGeaendert(false);
    }
    // The list offers the numbers of a stored address, so a new one is saved first. If that is
    // broken off, the choice ends here.
    if (!gespeichert())
        return;
    v->Waehlen();
    // Deleted by another user meanwhile: the role loses it instead of failing.
    if (v->Record()) {
        TAdresseUIDNR u;
        u.GetPB()->SetStatusFilter({4});
        u.SetKeyID(static_cast<TBaseAdresseUIDNR*>(v->Record())->fID);
        u.GetPB()->Curr();
        if (u.GetPB()->status() == 4)
            v->Setzen(nullptr);
    }
    if (v == edKUUIDNummer) {
        SetDirtyData(true);
        KopieGeaendert(true);
    }
    // Runs the rules of the four fields again, because they depend on the VAT ids the roles hold,
    // and one of those may just have changed.
    uidRegelnKunde();
    uidRegelnLieferant();
    uidRegelnInteressent();
    uidRegelnLieferadresse();
}

void TfmAdresseD::uidVerlassen(TStammVerweis* v)
{
    // A new company named only by its VAT id is looked up.
    const QString t = (v == edLiUidNr ? edLiUidNr : edKUUIDNummer)->edit->text().trimmed();
    // An existing address or a name already entered starts no look-up. The request is queued, so
    // the field has been left completely before an answer changes other fields.
    if (edFirmenname1->text().trimmed().isEmpty() && !t.isEmpty() && fMode < dmChange)
        FirmendatenAbfrageStarten(t, false);
}

void TfmAdresseD::uidVorSchreiben(TStammVerweis* v, TRecord* rolle, TKunde* kunde)
{
    // Turns the typed text into a VAT id record and puts its id into the role. An empty field, or
    // one closed for typing, keeps the id that is already there. The casts below find out which
    // role the record is.
    const QString t = v->edit->text().trimmed();
    if (!UIDTippbar(v) || t.isEmpty())
        return;
    const int32_t id = AdresseUIDNummerSichern(*GetAdresse(), t, kunde);
    if (auto* k = dynamic_cast<TBaseKunde*>(rolle))
        k->fAdresse_UIDNR_ID = id;
    else if (auto* l = dynamic_cast<TBaseLieferant*>(rolle))
        l->fAdresse_UIDNR_ID = id;
    else if (auto* i = dynamic_cast<TBaseInteressent*>(rolle))
        i->fAdresse_UIDNR_ID = id;
}

// ---------------------------------------------------------------- side functions

void TfmAdresseD::seitenMenue(QMenu* m, TSeitenMenue& sm, bool kunde, bool unter)
{
    // The names come out as miKuProjekte for an entry in the main menu and miKuUnterProjekte in
    // the submenu. n is captured by reference and used while this method runs; the handler, which
    // lives on in the connection, is copied.
    const QByteArray n = QByteArray(unter ? "mi" : "mi") + (kunde ? "Ku" : "Li") + (unter ? "Unter" : "");
    auto eintrag = [this, m, &n](const char* name, const char* caption, auto handler) {
        auto* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(n + name));
        connect(a, &QAction::triggered, this, [this, handler] { TApplication::Instance().Guard(this, [this, handler] { handler(); }); });
        return a;
    };
    sm.opBearbeiten = eintrag("OPBearbeiten", "OP Bearbeiten", [this, kunde] { miOPBearbeitenClick(kunde); });
    sm.sammelkonten = eintrag("Sammelkonten", "Sammelkonten", [this, kunde] { miSammelkontenClick(kunde); });
    sm.projekte = eintrag("Projekte", "Projekte", [this, kunde] { miProjekteClick(kunde); });
    sm.kontobewegungen = eintrag("Kontobewegungen", "Kontobewegungen", [this, kunde] { miKontobewegungenClick(kunde); });
    sm.massenversand = eintrag("Massenversand", "Massenversand-Einstellungen...", [this, kunde] { miMassenversandClick(kunde); });
    // The entries below exist for the submenus alone. For the main menu's set this method does not
    // fill eRechnung and firmendaten, and the vendor's submenu gets no eRechnung, so code may not
    // touch them there.
    if (!unter)
        return;
    if (kunde)
        sm.eRechnung = eintrag("ERechnung", "E-Rechnung Ansprechpartner...", [this] { miERechnungClick(); });
    sm.firmendaten = eintrag("Firmendaten", "", [this, kunde] { miFirmendatenClick(kunde ? 0 : 1); });
}

void TfmAdresseD::ZusatzMenueAnpassen()
{
    // With one role its entries stand directly in the menu; with both, the direct entries
    // disappear and the two submenus take over. A customer who is also a vendor sees the submenus,
    // a customer alone the entries of fKuMenue, and an address with neither role sees none of
    // them.
    const bool k = cbKunde->isChecked(), l = cbLieferant->isChecked();
    auto zeigen = [](const TSeitenMenue& sm, bool an) {
        for (QAction* a : {sm.opBearbeiten, sm.sammelkonten, sm.projekte, sm.kontobewegungen, sm.massenversand})
            a->setVisible(an);
    };
    zeigen(fKuMenue, k && !l);
    zeigen(fLiMenue, l && !k);
    miKunde->menuAction()->setVisible(k && l);
    miLieferant->menuAction()->setVisible(k && l);
    // The e-invoice contact belongs to the in-house customer administration of the first clients.
    const bool eRechnung = !EigenverwaltungActiv.isEmpty() && FibuInfo && FibuInfo->Mandant() && FibuInfo->Mandant()->fCode <= 10;
    miERechnung->setVisible(eRechnung);
    fKuUnter.eRechnung->setVisible(eRechnung);
    const QString abfrage = TFirmenbuchAbfrageHlp::DienstName() + QStringLiteral(" Abfrage...");
    for (QAction* a : {miFirmendaten, fKuUnter.firmendaten, fLiUnter.firmendaten})
        a->setText(abfrage);
    miSammelkontoBereich->setVisible(InternerAdmin);
}

QAction* TfmAdresseD::Aktion(const QString& caption) const
{
    // Finds an action made in the constructor by its caption, which must match exactly, also in
    // upper and lower case. Null means that there is no such action.
    for (QAction* a : alStdCommand->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (a->text() == caption)
            return a;
    return nullptr;
}

TKonto* TfmAdresseD::rollenKonto(bool kunde)
{
    // Pending input is saved first: the function works on the stored account.
    if (!CheckSaved() || GetAdresse()->fID == 0)
        return nullptr;
    // A save that was broken off has already answered null, which callers take as a quiet end. A
    // role without an account is an error instead and raises the exception.
    TKonto* k = kunde ? GetKunde()->LKonto() : GetLieferant()->LKonto();
    if (!k)
        throw Exception(QStringLiteral("Das Konto existiert nicht."));
    return k;
}

void TfmAdresseD::miProjekteClick(bool kunde)
{
    if (TKonto* k = rollenKonto(kunde))
        zusatzListeZeigen(TFormClass::Of<TfmProjektB>(), [k](TFormBaseBrowse* b) { static_cast<TfmProjektB*>(b)->SetKonto(k); });
}

void TfmAdresseD::zusatzListeZeigen(const TFormClass& klasse, const std::function<void(TFormBaseBrowse*)>& einrichten)
{
    // A dependent of the form: modal over a modal form, else an MDI child that closes with it.
    auto* b = static_cast<TFormBaseBrowse*>(CreateDependentBrowser(klasse));
    // A modal list is deleted when this method returns, after it has been shown and closed. In the
    // other case the list stays open beyond this call, so modal is null and does not delete it.
    // einrichten has to run before the list is shown.
    std::unique_ptr<TFormBase> modal(IsModal() ? b : nullptr);
    einrichten(b);
    b->SetTopLeftComponent(nbZusatzfunkt, false);
    ShowDependentBrowser(b, zusatzKnopfOrt(), false, false, false);
}

QRect TfmAdresseD::zusatzKnopfOrt() const
{
    // The lists of the additional functions open below their button.
    return QRect(nbZusatzfunkt->mapToGlobal(QPoint(0, 0)), nbZusatzfunkt->size());
}

void TfmAdresseD::miSammelkontenClick(bool kunde)
{
    if (TKonto* k = rollenKonto(kunde))
        PersonensammelkontenZeigen(this, k);
}

void TfmAdresseD::miKontobewegungenClick(bool kunde)
{
    TKonto* k = rollenKonto(kunde);
    if (!k)
        return;
    // The account is fetched before this test, so pending input is saved in either case. The last
    // argument, true, allows an open window of movements to be reused, where the customer list
    // passes false.
    if (!TfmKundeB::Kontobewegungen())
        return NichtVerfuegbar(QStringLiteral("Kontobewegungen"));
    // Modally the list covers the dialog's pages.
    TfmKundeB::Kontobewegungen()(*k, this, QRect(pcAdresse->mapToGlobal(QPoint(0, 0)), pcAdresse->size()), true);
}

void TfmAdresseD::miMassenversandClick(bool kunde)
{
    if (TKonto* k = rollenKonto(kunde))
        MassenversandEinstellungenKonto(kunde, *k, nbZusatzfunkt);
}

void TfmAdresseD::miSammelkontoBereichClick()
{
    if (!gespeichert())
        return;
    // Runs once for each ticked role, the customer first. An exception raised for the customer
    // ends the loop, so the vendor is not handled after that.
    for (bool kunde : {true, false}) {
        if (!(kunde ? cbKunde : cbLieferant)->isChecked())
            continue;
        TKonto* k = rollenKonto(kunde);
        if (k)
            JournalKorrekturService().InitOnePersEBKonto(k, nullptr, false);
    }
}

void TfmAdresseD::miERechnungClick()
{
    if (!gespeichert())
        return;
    ERechnungAnsprechpartnerAnzeigenEx(this, *GetAdresse());
    KnopfTexte();
}

void ERechnungAnsprechpartnerAnzeigenEx(QWidget* form, const TAdresse& adresse)
{
    TAnsprechpartner ap;
    // Looks for the address's contact person under the fixed key values 299 and 1. If there is
    // one, the dialog opens it by its id for changing; otherwise it starts a new one, set up by
    // PrepareERechnungAnsprechpartner. The address is given to the dialog before either happens.
    ap.GetPB()->SetStatusFilter({4});
    ap.SetKeyAbteilung(adresse.fID, 299, 1);
    ap.GetPB()->Curr();
    const bool da = ap.GetPB()->status() == 0;
    std::unique_ptr<TfmAnsprechpartnerD> d(TFormBaseDetail::CreateForParent<TfmAnsprechpartnerD>(form, nullptr));
    d->SetfuerAdresse(&adresse);
    if (da) {
        int8_t k = 0;
        TBaseAnsprechpartner::MakeKeyID(k, d->keyBuffer, ap.fID);
        d->keyNo = uint8_t(k);
    } else {
        d->PrepareERechnungAnsprechpartner();
    }
    if (auto* main = TApplication::Instance().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    d->ShowData(da ? dmChange : dmNewAndGoBack);
}

QString TfmAdresseD::Anschrift()
{
    // Builds the address line by line: salutation, names, leading contact person, street, postcode
    // with town and, abroad, the nation. Names, street and town come from the fields, so unsaved
    // changes are included, while salutation and contact person come from the record.
    TAdresse* a = GetAdresse();
    QString t;
    if (auto* anrede = a->LAnrede())
        t = ConcatWithCRLF(t, anrede->LAnrede().trimmed());
    for (const QString& z : {edFirmenname1->text(), edFirmenname2->text(), edFirmenname3->text()})
        t = ConcatWithCRLF(t, z.trimmed());
    if (auto ap = StammRecordZuID(TAnsprechpartner::StaticClass(), a->fFuehrendAnsprechp_ID))
        t = ConcatWithCRLF(t, static_cast<TAnsprechpartner*>(ap.get())->Bezeichnung().trimmed());
    t = ConcatWithCRLF(t, edStrasse->text().trimmed());
    // The outer trim removes the blank between the two when one of them is empty.
    t = ConcatWithCRLF(t, (edPlz->text().trimmed() + u' ' + edOrt->text().trimmed()).trimmed());
    // A foreign address ends with its nation's name in capitals.
    TFirma firma;
    // Abroad means that the nation entered differs from that of the first company record. If there
    // is no company record, or the nation cannot be read, the line is left out.
    firma.GetPB()->SetStatusFilter({4, 9});
    firma.GetPB()->First();
    const QString nation = edNation->edit->text().trimmed().toUpper();
    if (!nation.isEmpty() && firma.GetPB()->status() == 0 && nation != firma.LNation_Code().trimmed().toUpper()) {
        TNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAlle_Nationen(nation);
        n.GetPB()->Curr();
        if (n.GetPB()->status() == 0)
            t = ConcatWithCRLF(t, n.LBezeichnung().trimmed().toUpper());
    }
    return t;
}

void TfmAdresseD::miAnschriftZwischenablageClick()
{
    QApplication::clipboard()->setText(Anschrift());
}

void TfmAdresseD::KnopfTexte()
{
    TAdresse* a = GetAdresse();
    // A copy made from a template shows captions without numbers. An unsaved address shows 0
    // without asking the database. One note gives "1 Notiz...", while 0 and 2 give "Notizen...".
    if (fMode == dmModel || !a) {
        nbAnsprechpartner->setText(QStringLiteral("&Ansprechpartner..."));
        nbNotizen->setText(QStringLiteral("&Notizen..."));
        return;
    }
    const bool gespeichert = a->fID != 0;
    nbAnsprechpartner->setText(QString::number(gespeichert ? a->AnzahlAnsprechpartner() : 0) + QStringLiteral(" &Ansprechpartner..."));
    const int32_t notizen = gespeichert ? a->AnzahlNotizen() : 0;
    nbNotizen->setText(QString::number(notizen) + (notizen == 1 ? QStringLiteral(" &Notiz...") : QStringLiteral(" &Notizen...")));
}

// ---------------------------------------------------------------- company-data look-up

void TfmAdresseD::miFirmendatenClick(int seite)
{
    FirmendatenAbfrageStarten((seite == 0 ? edKUUIDNummer : edLiUidNr)->edit->text(), true);
}

void TfmAdresseD::FirmendatenAbfrageStarten(const QString& uid, bool fragen)
{
    // The request is queued and not run, so the handler that starts it finishes first. The
    // arguments travel in two members: a second start before the first has run replaces them, and
    // both runs then use the later values.
    fFirmendatenUID = uid;
    fFirmendatenFragen = fragen;
    QMetaObject::invokeMethod(
        this, [this] { TApplication::Instance().Guard(this, [this] { WMFirmendatenAbfrage(); }); }, Qt::QueuedConnection);
}

// The nation with the ISO code; none for an unknown one.
std::unique_ptr<TNation> NationMitISO(const QString& iso)
{
    if (iso.isEmpty())
        return nullptr;
    // iso has to be upper case already, because the stored code is upper-cased for the comparison
    // and iso is not. The nations are read one after the other up to the first match, and the
    // caller owns the record returned.
    auto n = std::make_unique<TNation>();
    n->GetPB()->SetStatusFilter({9});
    for (n->GetPB()->First(); n->GetPB()->status() == 0; n->GetPB()->Next())
        if (n->LISO_Code().trimmed().toUpper() == iso)
            return n;
    return nullptr;
}

int32_t FirmenAnrede(const QString& sprache)
{
    // Takes the first salutation of the language that begins with FI, in upper or lower case. An
    // empty language matches salutations without a language. The answer is -1 when there is none,
    // so callers test for 0 or more.
    const QString gesucht = sprache.trimmed().toUpper();
    TBaseAnrede an;
    an.GetPB()->SetStatusFilter({9});
    for (an.GetPB()->First(); an.GetPB()->status() == 0; an.GetPB()->Next())
        if (an.LAnrede().trimmed().toUpper().startsWith(u"FI") && an.LSprache_Sprache().trimmed().toUpper() == gesucht)
            return an.fCode;
    return -1;
}

bool FirmendatenAbfragen(const QString& uid, const QString& regNo, TFirmenbuchAbfrageHlp& fb)
{
    fb.SetAPIKey(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LFirmaroAPIKey().trimmed());
    fb.SetUIDNr(uid);
    if (uid.isEmpty())
        fb.SetRegNo(regNo);
    bool beantwortet = false;
    // The register service is asked when there is an API key and the VAT id is empty or begins
    // with ATU. An answer without an error ends the function. In the other cases the VAT check
    // below is tried, which needs a VAT id, so a look-up by register number alone can end with the
    // error text for an empty one.
    if (!fb.APIKey().isEmpty() && (uid.isEmpty() || uid.startsWith(u"ATU"))) {
        fb.StartRequest();
        beantwortet = fb.LastError().isEmpty();
    }
    if (beantwortet)
        return true;
    if (uid.isEmpty()) {
        fb.SetLastError(QStringLiteral("UID-Nummer ist leer!"));
        return false;
    }
    TUIDNrBatchCheckMgr mgr;
    // item points into mgr and must not be used after it. No result, or one that is not valid,
    // puts an error text into fb, where the caller finds it.
    mgr.StartOne(uid);
    const TUIDNrBatchCheckItm* item = mgr.BatchCheckItems().empty() ? nullptr : mgr.BatchCheckItems().front().get();
    if (!item || !item->Valid) {
        const QString fehler = item ? item->ErrorText.trimmed() : QString();
        fb.SetLastError(fehler.isEmpty() ? QStringLiteral("Ungültig") : fehler);
        return false;
    }
    // The first two characters of the VAT id are taken as the nation, and a postcode written with
    // it is reduced: for SK, "SK-81101" becomes "-81101" and then "81101". A postcode without such
    // a prefix stays as it is.
    const QString nation = uid.left(2);
    QString plz = item->ResponsePLZ.trimmed();
    if (plz.startsWith(nation))
        plz = plz.mid(nation.size());
    if (plz.startsWith(u'-'))
        plz = plz.mid(1);
    fb.SetFirmenName(item->ResponseFirmenname.trimmed());
    fb.SetFirmenNation(nation);
    fb.SetFirmenPLZ(plz.trimmed());
    fb.SetFirmenOrt(item->ResponseOrt.trimmed());
    fb.SetFirmenStrasse(item->ResponseStrasse.trimmed());
    // Clears an error left by the register query, because the caller tells by an empty LastError
    // that there are data to take over.
    fb.SetLastError(QString());
    return true;
}

void TfmAdresseD::WMFirmendatenAbfrage()
{
    // The number is cleaned and upper-cased here, so that the test for ATU and the nation's prefix
    // work on a uniform text. Number and question flag are read from the members once, at the
    // start.
    const QString uid = CleanUpUIDNr(fFirmendatenUID).toUpper();
    const bool fragen = fFirmendatenFragen;
    // Started on leaving a field the look-up fails silently, the fields unchanged.
    try {
        TFirmenbuchAbfrageHlp fb;
        FirmendatenAbfragen(uid, edFirmenbuchnr->text().trimmed(), fb);
        if (fb.LastError().isEmpty()) {
            const QString zusammen = fb.FirmenName() + QStringLiteral("\r\n") + fb.FirmenStrasse() + QStringLiteral("\r\n") + fb.FirmenNation()
                                     + u'-' + fb.FirmenPLZ() + u' ' + fb.FirmenOrt() + QStringLiteral("\r\n");
            if (!fragen || QxrLib::FrageJaNein(QStringLiteral("Folgende Daten übernehmen?\r\n\r\n") + zusammen)) {
                edFirmenname1->setText(fb.FirmenName());
                edFirmenname2->clear();
                edFirmenname3->clear();
                // The first company salutation ("FI...") of the language typed.
                if (const int32_t code = FirmenAnrede(edSprache->edit->text()); code >= 0) {
                    edAnrede->edit->setText(QString::number(code));
                    edAnrede->Aufloesen(false);
                    edAnredeNachAenderung();
                }
                // The nation can come as AUT; it is turned into AT, the code under which the
                // nation records are searched.
                QString iso = fb.FirmenNation().trimmed().toUpper();
                if (iso == u"AUT")
                    iso = QStringLiteral("AT");
                // The VAT id of the answer goes before the one asked for. Its first two letters
                // find the nation that becomes the VAT nation of each ticked side, and that
                // nation's code then replaces iso. Without a ticked side iso stays the nation of
                // the company's address.
                const QString antwortUID = fb.UIDNr().trimmed().isEmpty() ? uid : CleanUpUIDNr(fb.UIDNr()).toUpper();
                auto uidNation = NationMitISO(antwortUID.left(2));
                const struct {
                    QCheckBox* box;
                    TStammVerweis* mwstNation;
                    TStammVerweis* feld;
                } seiten[] = {{cbKunde, edKuMwstNation, edKUUIDNummer}, {cbLieferant, edLiMwstNation, edLiUidNr}};
                for (const auto& sx : seiten) {
                    if (!sx.box->isChecked())
                        continue;
                    if (uidNation) {
                        iso = uidNation->LISO_Code().trimmed().toUpper();
                        sx.mwstNation->Setzen(std::unique_ptr<TRecord>(uidNation->CreateCopy()));
                        if (sx.mwstNation->nachAenderung)
                            sx.mwstNation->nachAenderung();
                    }
                    if (!antwortUID.isEmpty() && UIDTippbar(sx.feld))
                        sx.feld->edit->setText(antwortUID);
                }
                // The nation is set before the postcode, because edPlzExit looks the postcode up
                // under the nation in the field. Its handler is run by hand and lets language, new
                // roles and VAT rules follow.
                if (auto n = NationMitISO(iso)) {
                    edNation->Setzen(std::unique_ptr<TRecord>(n->CreateCopy()));
                    if (edNation->nachAenderung)
                        edNation->nachAenderung();
                }
                // edPlzExit runs before the town is written: it can fill an empty town and the
                // dialling codes from the postcode register. The town of the answer then replaces
                // what stands in the field.
                edPlz->setText(fb.FirmenPLZ());
                edPlzExit();
                edOrt->setText(fb.FirmenOrt());
                edStrasse->setText(fb.FirmenStrasse());
                edFirmenbuchnr->setText(fb.RegNo());
                SetDirtyData(true);
            }
        }
        if (fragen)
            fb.ShowLastError();
    } catch (...) {
        if (fragen)
            throw;
    }
}
