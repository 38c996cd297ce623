// The further fields of the address: the name line it is shown by, the mass-mailing permission,
// its register and exchange data, and the post box with its own nation, postcode and town.

#include "app/addresses/FAdresseD.h"

#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FNation.h"
#include "app/printing/ListenDruck.h"
#include "app/services/FSystemInfoD.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/services/VeltaraUtilsMail.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <climits>

namespace {

// Leading blanks go when the field is left.
void ohneFuehrendeLeerzeichen(QLineEdit* e)
{
    // The field is sender and context in one, so the connection ends with it and the captured
    // pointer is valid whenever this runs.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        qsizetype i = 0;
        while (i < e->text().size() && e->text()[i] == u' ')
            ++i;
        // setText() resets the cursor and the undo history, so it runs just when something is cut.
        // Two blanks before "ab" give i = 2 and leave "ab"; a field of blanks alone becomes empty.
        // Tabs are not counted.
        if (i > 0)
            e->setText(e->text().mid(i));
    });
}

// A typed contact person "d/c": department code d and code c (0 unless a number); without a
// department before the "/" the key lies before the address's first contact person.
void fuehrenderAnsprechpartnerKey(int32_t adresseID, const QString& text, int8_t& keyNo, TKeyBuffer& key)
{
    const qsizetype schraeg = text.indexOf(u'/');
    int32_t abteilung = INT32_MIN, code = INT32_MIN;
    // The slash counts from the second character on: "3/12" gives department 3 and code 12, "3/"
    // gives 3 and 0, "x/5" gives 0 and 5, while "/12" and "12" leave both numbers at INT32_MIN.
    if (schraeg > 0) {
        abteilung = text.left(schraeg).trimmed().toInt();
        code = text.mid(schraeg + 1).trimmed().toInt();
    }
    TBaseAnsprechpartner::MakeKeyAbteilung(keyNo, key, adresseID, abteilung, code);
}

} // namespace

// Makes sure the address is stored before contact persons are looked up for it, saving it if
// needed. True means the lookup can go ahead.
bool TfmAdresseD::vorAnsprechpartner()
{
    // A nonzero ID alone is not enough: while the data source still reports insertAtSave(), the
    // record counts as not stored.
    if (GetAdresse()->fID != 0 && !dsDataSource->insertAtSave())
        return true;
    // A call that arrives while the save started below is still running is turned away, so that
    // save cannot start another one.
    if (fImpliziteSicherung)
        return false;
    fImpliziteSicherung = true;
    // Resets the flag on every way out, also when gespeichert() throws. If it stayed set, later
    // calls for an unsaved address would keep being refused.
    const auto zurueck = qScopeGuard([this] { fImpliziteSicherung = false; });
    return gespeichert();
}

// Runs through vorAufloesen, before the reference is resolved. An empty field has nothing to look
// up and so causes no save, and during a running save the text is left alone.
void TfmAdresseD::vorEigenemVerweis(TStammVerweis* v)
{
    const QString text = v->edit->text();
    if (text.trimmed().isEmpty() || fImpliziteSicherung || fImSpeichern)
        return;
    // The save shows the stored record again: the typed text is looked up after it.
    vorAnsprechpartner();
    // The result of the save is not asked for here: the typed text comes back even if
    // gespeichert() returned false.
    v->edit->setText(text);
}

TStammVerweis::TDef TfmAdresseD::ansprechpartnerDef()
{
    TStammVerweis::TDef person;
    person.recClass = TAnsprechpartner::StaticClass();
    person.browse = [] { return TFormClass::Of<TfmAnsprechpartnerB>(); };
    // The address ID is read at each lookup, not when the definition is built. A new address that
    // got its ID from the save in vorAnsprechpartner() is thus searched under that ID.
    person.key = [this](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
        fuehrenderAnsprechpartnerKey(GetAdresse()->fID, text, keyNo, key);
    };
    // The casts here and in the next line are unchecked. They rely on recClass above: a record of
    // another class must not reach them.
    person.code = [](TRecord* r) { return static_cast<TAnsprechpartner*>(r)->Kuerzel(); };
    person.name = [](TRecord* r) { return static_cast<TAnsprechpartner*>(r)->Bezeichnung(); };
    return person;
}

void TfmAdresseD::ansprechpartnerVerweis(TStammVerweis* v)
{
    // The contact persons belong to a stored address: a new one is saved before they are looked up.
    v->vorAufloesen = [this, v] { vorEigenemVerweis(v); };
    // The address is fetched when a browser is set up, so it is the form's current one. A browse
    // form of another class is left as it is.
    v->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        if (auto* ab = qobject_cast<TfmAnsprechpartnerB*>(b))
            ab->SetfuerAdresse(GetAdresse());
    };
    // Choosing is stricter than typing: Waehlen() is reached only if vorAnsprechpartner() reports
    // a stored address.
    v->edit->onSelect = TNotifyEvent(this, this, [this, v](QObject*) {
        TApplication::Instance().Guard(this, [this, v] {
            if (vorAnsprechpartner())
                v->Waehlen();
        });
    });
}

// Has to run before detailFelderAnzeigen() and detailFelderSchreiben(), which use the controls
// made here without a null check. In turn it needs the name lines, edEMail, edHomepage, edNation
// and cbLieferant to exist already.
void TfmAdresseD::detailFelderAnlegen(QFormLayout* panel, QFormLayout* detail)
{
    // The radio buttons stand in place of the name lines' labels.
    QRadioButton** knoepfe[] = {&rbAnzeigeFirmenname1, &rbAnzeigeFirmenname2, &rbAnzeigeFirmenname3};
    TMkEdit* const namen[] = {edFirmenname1, edFirmenname2, edFirmenname3};
    for (int i = 0; i < 3; ++i) {
        int zeile = -1;
        QFormLayout::ItemRole rolle {};
        panel->getWidgetPosition(namen[i], &zeile, &rolle);
        // The label must go first, because QFormLayout does not put a widget into an occupied
        // cell.
        delete panel->labelForField(namen[i]);
        // The ampersand makes the digit the shortcut, Alt+2 for "Name&2:". All three buttons share
        // the parent pnClient, which makes them exclude each other.
        auto* rb = new QRadioButton(QStringLiteral("Name&%1:").arg(i + 1), pnClient);
        rb->setObjectName(QStringLiteral("rbAnzeigeFirmenname%1").arg(i + 1));
        panel->setWidget(zeile, QFormLayout::LabelRole, rb);
        // clicked does not fire for setChecked(), so showing a record does not mark it as changed.
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
        *knoepfe[i] = rb;
    }
    edFAnsprechpartner =
        new TStammVerweis(this, panel, "edFAnsprechpartner", QStringLiteral("Ansprechp.:"), "FuehrendAnsprechp_ID", ansprechpartnerDef(), 11);
    ansprechpartnerVerweis(edFAnsprechpartner);
    cbDSGVOGeprueft = new QCheckBox(QStringLiteral("DSGVO-Geprüft"), pnClient);
    cbDSGVOGeprueft->setObjectName(QStringLiteral("cbDSGVOGeprueft"));
    cbDSGVOGeprueft->setVisible(false);
    edMassenaussendung = new TMkCheckBox(QStringLiteral("Massenaussendung erlaubt"), pnClient);
    edMassenaussendung->setObjectName(QStringLiteral("edMassenaussendung"));
    // Bound to its field through the data source, which is why the methods that show and write the
    // other controls do not mention it.
    edMassenaussendung->Data()->SetDataSource(dsDataSource);
    edMassenaussendung->Data()->SetFieldName(QStringLiteral("Massenaussendung"));
    panel->addRow(QString(), edMassenaussendung);
    connect(edMassenaussendung, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });

    // Each button below its field, usable while the field holds something.
    auto knopf = [this, detail](QLineEdit* feld, const char* name, const char* caption) {
        int zeile = -1;
        QFormLayout::ItemRole rolle {};
        detail->getWidgetPosition(feld, &zeile, &rolle);
        auto* nb = new QPushButton(QString::fromUtf8(caption), tsAdresseDetail);
        nb->setObjectName(QString::fromLatin1(name));
        // Starts disabled, since knopfFolgtFeld() reacts just to later changes of the text.
        // detailFelderAnzeigen() sets the state for a record's text.
        nb->setEnabled(false);
        detail->insertRow(zeile + 1, QString(), nb);
        knopfFolgtFeld(nb, feld);
        return nb;
    };
    nbSenden = knopf(edEMail, "nbSenden", "Senden...");
    connect(nbSenden, &QPushButton::clicked, this, [this] {
        TApplication::Instance().Guard(this, [this] { EmailTo(edEMail->text().trimmed(), QString(), QString(), nullptr, nullptr, true, true); });
    });
    ohneFuehrendeLeerzeichen(edHomepage);
    nbAnzeigen = knopf(edHomepage, "nbAnzeigen", "Anzeigen...");
    connect(nbAnzeigen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbAnzeigenClick(); }); });
    edGLN = AdresseFeld(this, dsDataSource, detail, "edGLN", "GLN", "GLN:", 13);
    edB2BAdressierung = AdresseFeld(this, dsDataSource, detail, "edB2BAdressierung", "B2B_Adressierung", "B2B:", 200);
    edFirmenbuchgericht = AdresseFeld(this, dsDataSource, detail, "edFirmenbuchgericht", "Firmenbuchgericht", "Fb-Gericht:", 35);
    ohneFuehrendeLeerzeichen(edFirmenbuchgericht);
    edTelex = AdresseFeld(this, dsDataSource, detail, "edTelex", "Telex", "Tele&x:", 30);
    edPDFPassword = new QLineEdit(tsAdresseDetail);
    edPDFPassword->setObjectName(QStringLiteral("edPDFPassword"));
    // Scrambled and base64-coded, a longer password would not fit the stored field.
    edPDFPassword->setMaxLength(kPDFPasswortLaenge);
    detail->addRow(QStringLiteral("PDF-Passwort:"), edPDFPassword);
    // textEdited comes from the user's typing and not from setText(), so filling in the password
    // or its "***" leaves the record unchanged.
    connect(edPDFPassword, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });

    // One panel for both numbers lets russenAnpassen() show, hide or disable them together. They
    // are bound to dsLieferant, unlike the address fields around them.
    pnRussen = new QWidget(tsAdresseDetail);
    pnRussen->setObjectName(QStringLiteral("pnRussen"));
    auto* ru = new QFormLayout(pnRussen);
    ru->setContentsMargins(0, 0, 0, 0);
    edINNNummer = AdresseFeld(this, dsLieferant, ru, "edINNNummer", "INN_Nummer", "INN-Nummer:", 20);
    edKPPNummer = AdresseFeld(this, dsLieferant, ru, "edKPPNummer", "KPP_Nummer", "KPP-Nummer:", 20);
    for (TMkEdit* e : {edINNNummer, edKPPNummer})
        StammGross(e);
    detail->addRow(pnRussen);
    pnRussen->setVisible(false);
    // The numbers are the vendor's: without the vendor role there is nothing to keep them.
    connect(cbLieferant, &QCheckBox::toggled, this, [this] { russenAnpassen(); });
    auto* gruppe = new QGroupBox(QStringLiteral("Postfach"), tsAdresseDetail);
    gruppe->setObjectName(QStringLiteral("gbPostfach"));
    auto* p = new QFormLayout(gruppe);
    detail->addRow(gruppe);
    edPostfach = AdresseFeld(this, dsDataSource, p, "edPostfach", "Postfach", "Postfach:", 20);
    edNationPostfach = new TStammVerweis(this, p, "edNationPostfach", QStringLiteral("Nation:"), "NationID_Postfach", NationVerweis(), 3);
    // Both casts are unchecked: the chosen record has to be a nation and the target an address.
    edNationPostfach->schreiben = [](TRecord* n, TRecord* ziel) {
        static_cast<TAdresse*>(ziel)->SNation_Postfach(static_cast<TBaseNation*>(n));
    };
    edPlzPostfach = AdresseFeld(this, dsDataSource, p, "edPlzPostfach", "PLZ_Postfach", "Plz/Ort:", 8);
    StammGross(edPlzPostfach);
    edOrtPostfach = AdresseFeld(this, dsDataSource, p, "edOrtPostfach", "Ort_Postfach", "", 30);
    // editingFinished comes with Enter or when the field is left, so the town is looked up for the
    // finished postcode and not at each key.
    connect(edPlzPostfach, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { edPlzPostfachExit(); }); });
    plzWahlKnopf(edPlzPostfach, "acPlzPostfachWaehlen", [this] {
        if (PlzWaehlenInFelder(edNationPostfach, edPlzPostfach, edOrtPostfach))
            SetDirtyData(true);
    });
    // While the post box has no postcode of its own, it lies in the address's nation.
    connect(edNation->edit, &QLineEdit::textChanged, this, [this](const QString& t) {
        // With an empty post box postcode, "DE" typed as the address's nation is copied; once a
        // postcode such as "1010" stands there, the post box keeps its nation. Equal texts end
        // here and save a needless lookup.
        if (!edPlzPostfach->text().trimmed().isEmpty() || edNationPostfach->edit->text() == t)
            return;
        edNationPostfach->edit->setText(t);
        // Must follow setText(): edPlzPostfachExit() searches by the reference's record, not by
        // its text.
        edNationPostfach->Aufloesen(false);
    });
}

QAction* PlzWahlKnopf(QWidget* form, QLineEdit* plz, const char* name, std::function<void()> waehlen)
{
    // The line edit owns the new action, so callers must not delete it.
    QAction* a = plz->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)), QLineEdit::TrailingPosition);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(Qt::Key_F4);
    // F4 works only while this postcode field has the focus. Several such fields in one window can
    // therefore share the key without becoming ambiguous.
    a->setShortcutContext(Qt::WidgetShortcut);
    // waehlen is copied into the handler because it is needed long after this call. With form as
    // the context, the connection ends when the form is destroyed.
    QObject::connect(a, &QAction::triggered, form, [form, waehlen] { TApplication::Instance().Guard(form, waehlen); });
    return a;
}

QAction* TfmAdresseD::plzWahlKnopf(QLineEdit* plz, const char* name, std::function<void()> waehlen)
{
    return PlzWahlKnopf(this, plz, name, std::move(waehlen));
}

void TfmAdresseD::detailFelderAnzeigen()
{
    TAdresse* a = GetAdresse();
    // Values other than 2 and 3, 0 included, select the first name line, and
    // detailFelderSchreiben() then stores them as 1.
    const int name = a->fAnzeige_Firmenname;
    (name == 2 ? rbAnzeigeFirmenname2 : name == 3 ? rbAnzeigeFirmenname3 : rbAnzeigeFirmenname1)->setChecked(true);
    edNationPostfach->Anzeigen();
    edFAnsprechpartner->Anzeigen();
    russenAnpassen();
    // Setting an unchanged text emits no textChanged, for instance with two addresses in a row
    // without e-mail, so the buttons are also adjusted here.
    feldKnopfAnpassen(nbSenden, edEMail);
    feldKnopfAnpassen(nbAnzeigen, edHomepage);
    const QString pdf = a->LPDF_Passwort().trimmed();
    const bool admin = pdfPasswortAdmin();
    // Other users see a fixed "***" if a password is stored and an empty field if not, which tells
    // them nothing of its length.
    edPDFPassword->setEnabled(admin);
    // A password this installation does not hold is typed anew.
    edPDFPassword->setText(admin ? ListenDruck::AdressePDFSchluessel().Anzeige(pdf) : pdf.isEmpty() ? QString() : QStringLiteral("***"));
}

// Counterpart of detailFelderAnzeigen() for the controls that are not bound to a data source; a
// control added there by hand needs its line here too.
void TfmAdresseD::detailFelderSchreiben()
{
    GetAdresse()->fAnzeige_Firmenname = rbAnzeigeFirmenname2->isChecked() ? 2 : rbAnzeigeFirmenname3->isChecked() ? 3 : 1;
    edNationPostfach->Schreiben();
    edFAnsprechpartner->Schreiben();
    // Other users keep the stored password as it is.
    if (pdfPasswortAdmin())
        GetAdresse()->SPDF_Passwort(ListenDruck::AdressePDFSchluessel().Aendern(edPDFPassword->text(), GetAdresse()->LPDF_Passwort()));
}

// Without system information or a user the answer is no. Showing and writing both ask here and
// must agree, or the "***" shown to other users could be stored as the password.
bool TfmAdresseD::pdfPasswortAdmin()
{
    return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator;
}

void TfmAdresseD::russenAnpassen()
{
    auto* n = static_cast<TBaseNation*>(edNation->Record());
    // Without a nation the panel is hidden. Trimming and upper case let a stored "ru " match as
    // well.
    pnRussen->setVisible(n && n->LISO_Code().trimmed().toUpper() == u"RU");
    // Visibility follows the nation and usability the vendor role, so a Russian address without
    // that role shows its numbers greyed out.
    pnRussen->setEnabled(cbLieferant->isChecked());
}

// Blanks alone count as empty, in line with the click handlers, which trim the text before using
// it.
void TfmAdresseD::feldKnopfAnpassen(QPushButton* knopf, QLineEdit* feld)
{
    // The user's rights may keep the button disabled whatever the field holds.
    SecuritysafeSetEnabled(knopf, !feld->text().trimmed().isEmpty());
}

void TfmAdresseD::knopfFolgtFeld(QPushButton* knopf, QLineEdit* feld)
{
    connect(feld, &QLineEdit::textChanged, knopf, [this, knopf, feld] { feldKnopfAnpassen(knopf, feld); });
}

void TfmAdresseD::nbAnzeigenClick()
{
    // Only a web address goes to the browser: a homepage never names a file or program to start.
    const QString text = edHomepage->text().trimmed();
    const QUrl url(text.contains(QStringLiteral("://")) ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (schema != u"http" && schema != u"https"))
        throw Exception(QStringLiteral("Die Homepage \"%1\" ist keine Web-Adresse (http oder https).").arg(text));
    if (!FSystemInfoD::AdresseOeffnen(url))
        throw Exception(QStringLiteral("Die Adresse %1 konnte nicht geöffnet werden!").arg(text));
}

// Fills in the town for a typed postcode. A town already there is kept, even if the postcode has
// changed since.
void TfmAdresseD::edPlzPostfachExit()
{
    // A registered postcode of the post box's nation gives an empty town.
    if (!edOrtPostfach->text().trimmed().isEmpty())
        return;
    // The search uses the post box's nation, which may differ from the address's; the same
    // postcode can exist in several countries.
    const auto p = PlzSuchen(static_cast<TBaseNation*>(edNationPostfach->Record()), edPlzPostfach->text().trimmed());
    // An unknown postcode is no error: the town stays empty and can be typed.
    if (!p)
        return;
    edOrtPostfach->setText(p->LOrt().trimmed());
    // The town was set by code and not typed, so the change is marked here.
    SetDirtyData(true);
}
