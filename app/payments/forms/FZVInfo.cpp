/*
 * Edits the payment instructions of a single run line. SZVZ loads the line, FormShow fills the
 * controls from it, and closing with OK writes them back in FormCloseQuery; without a loaded line
 * nothing is filled or saved. The same form serves domestic and foreign payments, with fAusland
 * deciding on the captions, the visible part and the fields that are written. Dependent fields are
 * released or cleared by small methods that run on user input and once more at the end of
 * FormShow.
 */
#include "app/payments/forms/FZVInfo.h"

#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/Application.h"
#include "base/forms/FensterAktion.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"

#include <QtGui/QAction>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Radio buttons with the same parent exclude each other, so the group box passed as p also decides
// which buttons form one choice.
QRadioButton* zviRadio(QWidget* p, QLayout* l, const char* name, const QString& text)
{
    auto* r = new QRadioButton(text, p);
    r->setObjectName(QLatin1String(name));
    l->addWidget(r);
    return r;
}

} // namespace

// The controls for foreign payments are created in both variants and merely hidden for domestic
// ones, so FormShow can fill them without asking for the variant.
TfmZVInfo::TfmZVInfo(QWidget* owner, bool ausland) : TFormBase(owner), fAusland(ausland)
{
    setObjectName(ausland ? QStringLiteral("fmAZVInfo") : QStringLiteral("fmZVInfo"));
    SetCaption(ausland ? QStringLiteral("Info für Auslandszahlung") : QStringLiteral("Info für Zahlung"));
    auto* layout = new QVBoxLayout(this);
    auto* df = new QGroupBox(QStringLiteral("Durchführungsart"), this);
    auto* dfl = new QHBoxLayout(df);
    rbStandard = zviRadio(df, dfl, "rbStandard", QStringLiteral("&Standard"));
    rbScheck = zviRadio(df, dfl, "rbScheck", ausland ? QStringLiteral("S&check") : QStringLiteral("&Bankscheck"));
    rbEuropaZahlung = zviRadio(df, dfl, "rbEuropaZahlung", QStringLiteral("&Europa-Zahlung"));
    // This way of execution can appear as the stored choice of a line, but the user cannot click
    // it.
    rbEuropaZahlung->setEnabled(false);
    rbEuropaZahlung->setVisible(ausland);
    layout->addWidget(df);
    auto* ss = new QGroupBox(QStringLiteral("Schecksendung"), this);
    auto* ssl = new QHBoxLayout(ss);
    rbEingeschrieben = zviRadio(ss, ssl, "rbEingeschrieben", ausland ? QStringLiteral("E&ingeschrieben") : QStringLiteral("&Eingeschrieben"));
    rbExpress = zviRadio(ss, ssl, "rbExpress", QStringLiteral("E&xpress"));
    layout->addWidget(ss);

    auto* ausl = new QWidget(this);
    ausl->setVisible(ausland);
    auto* f = new QFormLayout(ausl);
    f->setContentsMargins(0, 0, 0, 0);
    cbDringend = new QCheckBox(QStringLiteral("&dringend"), ausl);
    cbDringend->setObjectName(QStringLiteral("cbDringend"));
    f->addRow(cbDringend);
    const auto zeile = [ausl, f](QWidget* w, const QString& text) {
        auto* l = new QLabel(text, ausl);
        l->setBuddy(w);
        f->addRow(l, w);
        return l;
    };
    // The enumerations as their short code and text.
    const auto auswahl = [ausl](const char* name, std::initializer_list<std::pair<int, QString>> werte) {
        auto* c = new QComboBox(ausl);
        c->setObjectName(QLatin1String(name));
        // The enumeration value travels as item data. FormShow finds an entry by it and
        // FormCloseQuery reads it back, so the order and wording of the entries can change without
        // touching stored values.
        for (const auto& [wert, text] : werte)
            c->addItem(text, wert);
        return c;
    };
    edBankSpesen = auswahl("edBankSpesen", {{zlBeide, QStringLiteral("1 Auftraggeber und Begünstigter")},
                                            {zlAuftraggeber, QStringLiteral("2 Auftraggeber")},
                                            {zlBeguenstigter, QStringLiteral("3 Begünstigter")}});
    zeile(edBankSpesen, QStringLiteral("Bankspesen zu &Lasten:"));
    edGeschaeftsKennzeichen = auswahl("edGeschaeftsKennzeichen", {{bkOhne, QStringLiteral("O Ohne")},
                                                                  {bkTerminschluss, QStringLiteral("T Terminschluß")},
                                                                  {bkKassageschaeft, QStringLiteral("K Kassageschäft")},
                                                                  {bkVorlage, QStringLiteral("V Vorlage")}});
    zeile(edGeschaeftsKennzeichen, QStringLiteral("Bankgeschäft-&Kennzeichen:"));
    edGeschaeftsReferenz = new QLineEdit(ausl);
    edGeschaeftsReferenz->setObjectName(QStringLiteral("edGeschaeftsReferenz"));
    edGeschaeftsReferenz->setMaxLength(16);
    zeile(edGeschaeftsReferenz, QStringLiteral("Bankgeschäfts&referenz:"));
    auto* zg = new QGroupBox(QStringLiteral("Angaben für die Österreichische Nationalbank"), ausl);
    auto* zgl = new QVBoxLayout(zg);
    rbOhneZG = zviRadio(zg, zgl, "rbOhneZG", QStringLiteral("O&hne"));
    rbImportTransitZG = zviRadio(zg, zgl, "rbImportTransitZG", QStringLiteral("Import/&Transit"));
    rbReiseverkehrZG = zviRadio(zg, zgl, "rbReiseverkehrZG", QStringLiteral("Reise&verkehr"));
    rbEigenKontoUebertragZG = zviRadio(zg, zgl, "rbEigenKontoUebertragZG", QStringLiteral("Eigen-Konto&übertrag"));
    rbSonstigerZG = zviRadio(zg, zgl, "rbSonstigerZG", QStringLiteral("sonstiger &Zahlungsgrund:"));
    for (int i = 0; i < 4; ++i) {
        edZahlungsGrund[i] = new QLineEdit(zg);
        edZahlungsGrund[i]->setObjectName(QStringLiteral("edZahlungsGrund%1").arg(i + 1));
        edZahlungsGrund[i]->setMaxLength(35);
        zgl->addWidget(edZahlungsGrund[i]);
    }
    f->addRow(zg);
    edUmsatzPosNr = new QLineEdit(ausl);
    edUmsatzPosNr->setObjectName(QStringLiteral("edUmsatzPosNr"));
    // Accepts up to four digits, and also an empty field.
    edUmsatzPosNr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edUmsatzPosNr));
    zeile(edUmsatzPosNr, QStringLiteral("&Umsatz Position-Nr.:"));
    edAbrechnungsWaehrung = new QLineEdit(ausl);
    edAbrechnungsWaehrung->setObjectName(QStringLiteral("edAbrechnungsWaehrung"));
    lbAbrechnungsWaehrungName = new QLabel(ausl);
    {
        auto* w = new QHBoxLayout;
        w->addWidget(edAbrechnungsWaehrung);
        w->addWidget(lbAbrechnungsWaehrungName);
        lbAbrechnungsWaehrung = new QLabel(QStringLiteral("&Abrechnungswährung:"), ausl);
        lbAbrechnungsWaehrung->setBuddy(edAbrechnungsWaehrung);
        f->addRow(lbAbrechnungsWaehrung, w);
    }
    layout->addWidget(ausl);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    layout->addLayout(knoepfe);

    // The clicked signal comes from the user's action and not from setChecked, which is why
    // FormShow has to call the release methods itself.
    for (QRadioButton* r : {rbStandard, rbScheck, rbEuropaZahlung})
        ConnectGuarded(r, &QRadioButton::clicked, [this] { schecksendungFreigeben(); });
    for (QRadioButton* r : {rbOhneZG, rbImportTransitZG, rbReiseverkehrZG, rbEigenKontoUebertragZG, rbSonstigerZG})
        ConnectGuarded(r, &QRadioButton::clicked, [this] { zahlungsgrundFreigeben(); });
    // Unlike clicked, this signal also comes when code changes the selection, so it can already
    // run while FormShow is filling the fields.
    ConnectGuarded(edGeschaeftsKennzeichen, &QComboBox::currentIndexChanged, [this] { referenzFreigeben(); });
    ConnectGuarded(edAbrechnungsWaehrung, &QLineEdit::editingFinished, [this] { abrechnungsWaehrungVorschlagen(); });
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(FensterAktion(this, this, nullptr, "miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape)),
                   &QAction::triggered, [this] { SetModalResult(mrCancel); });
}

TfmZVInfo::~TfmZVInfo() = default;

// A line that cannot be read leaves fZeile null, which FormShow, the currency proposal and
// FormCloseQuery each test before using it.
void TfmZVInfo::SZVZ(int32_t zeileID)
{
    fZeile = std::make_unique<TZahlungsverkehrZeile>();
    if (!OPLiesID(*fZeile, zeileID))
        fZeile.reset();
}

// Loads the controls in an order that matters at the end: the currency proposal needs
// fMehrwaehrung, and the release methods need the radio buttons and the combo box to be set.
void TfmZVInfo::FormShow()
{
    TFormBase::FormShow();
    // Centres the dialog over the main window. With the main window's centre at (960, 540) and a
    // dialog of 400 by 300, whose own centre is (199, 149), the upper left corner goes to (761,
    // 391).
    if (TFormBase* main = Application().MainForm())
        move(main->geometry().center() - rect().center());
    if (!fZeile)
        return;
    TZahlungsverkehrZeile& z = *fZeile;
    // An id of -1 means no value is stored; the default is then taken instead of looking the
    // number up. The other enumerations below follow the same pattern.
    const int df = z.fDf_Auslandsueberw_ID == -1 ? dfStandard : int(z.LDf_Auslandsueberw_Nr());
    (df == dfScheck ? rbScheck : df == dfEuZahlung ? rbEuropaZahlung : rbStandard)->setChecked(true);
    (z.fScheck_Sendung_ID != -1 && z.LScheck_Sendung_Nr() == ssExpress ? rbExpress : rbEingeschrieben)->setChecked(true);
    cbDringend->setChecked(z.fDringend);
    // findData gives -1 for a value that is not in the list; the lower limit 0 turns that into the
    // first entry, so the box is never left without a selection.
    const auto waehle = [](QComboBox* c, int wert) { c->setCurrentIndex(std::max(0, c->findData(wert))); };
    waehle(edBankSpesen, z.fSpesen_Zu_Lasten_ID == -1 ? int(zlBeide) : int(z.LSpesen_Zu_Lasten_Nr()));
    waehle(edGeschaeftsKennzeichen, z.fBankgeschaeft_Kz_ID == -1 ? int(bkOhne) : int(z.LBankgeschaeft_Kz_Nr()));
    edGeschaeftsReferenz->setText(z.LBankgeschaeft_Rf().trimmed());
    const int titel = z.fZahlungs_Titel_ID == -1 ? ztOhne : int(z.LZahlungs_Titel_Nr());
    // The position in this array is the number of the payment title, and FormCloseQuery writes it
    // back from the same order. A stored 2 checks rbReiseverkehrZG; a number above 4 is held at 4,
    // rbSonstigerZG.
    QRadioButton* zgRadios[] = {rbOhneZG, rbImportTransitZG, rbReiseverkehrZG, rbEigenKontoUebertragZG, rbSonstigerZG};
    zgRadios[std::clamp(titel, 0, 4)]->setChecked(true);
    const QString gruende[] = {z.LSonstiger_ZG_1(), z.LSonstiger_ZG_2(), z.LSonstiger_ZG_3(), z.LSonstiger_ZG_4()};
    for (int i = 0; i < 4; ++i)
        edZahlungsGrund[i]->setText(gruende[i].trimmed());
    edUmsatzPosNr->setText(z.LUmsatz_Pos_Nr().trimmed());
    TBaseWaehrung w;
    // The line stores the currency's id but the field shows its code. The record w is filled
    // inside the condition, before its code is read; a missing currency leaves the field empty,
    // and the proposal below can fill it.
    edAbrechnungsWaehrung->setText(z.fAbrechnungsWEH_ID != 0 && OPLiesID(w, z.fAbrechnungsWEH_ID) ? QString::number(w.fCode) : QString());
    TZahlungsverkehr lauf;
    THausbank hb;
    // Goes from the line to its run and on to the run's house bank; if either cannot be read, the
    // account counts as not multi-currency and the currency field is locked.
    fMehrwaehrung = OPLiesID(lauf, z.fZahlungsverkehr_ID) && OPLiesID(hb, lauf.fHausbank_ID) && hb.fMehrwaehrungsfaehig;
    edAbrechnungsWaehrung->setEnabled(fMehrwaehrung);
    lbAbrechnungsWaehrung->setEnabled(fMehrwaehrung);
    // Has to follow fMehrwaehrung, which decides between the line's currency and that of the
    // account.
    abrechnungsWaehrungVorschlagen();
    schecksendungFreigeben();
    // Besides enabling, this clears stored reason texts that do not belong to the checked reason,
    // so the form starts out consistent.
    zahlungsgrundFreigeben();
    referenzFreigeben();
}

// The kind of dispatch can be changed only for a cheque. When locked, the checked button stays as
// it is and is still written on OK.
void TfmZVInfo::schecksendungFreigeben()
{
    rbEingeschrieben->setEnabled(rbScheck->isChecked());
    rbExpress->setEnabled(rbScheck->isChecked());
}

// Fields that do not apply are emptied as well as locked, because FormCloseQuery writes their text
// without looking at the radio buttons. Changing from rbSonstigerZG to rbImportTransitZG clears
// the four reason lines but keeps the position number; rbOhneZG clears that too.
void TfmZVInfo::zahlungsgrundFreigeben()
{
    const auto freigeben = [](QLineEdit* e, bool an) {
        e->setEnabled(an);
        if (!an)
            e->clear();
    };
    for (QLineEdit* e : edZahlungsGrund)
        freigeben(e, rbSonstigerZG->isChecked());
    freigeben(edUmsatzPosNr, !rbOhneZG->isChecked());
}

// The reference belongs to a business code other than bkOhne; going back to bkOhne discards the
// text, so no stale reference is saved.
void TfmZVInfo::referenzFreigeben()
{
    const bool an = edGeschaeftsKennzeichen->currentData().toInt() != bkOhne;
    edGeschaeftsReferenz->setEnabled(an);
    if (!an)
        edGeschaeftsReferenz->clear();
}

// Resolves the typed text to a currency id. A text that is a whole number, such as "12", is
// compared with the codes; anything else, such as "Euro", with the names regardless of case. The
// first match counts. Since 0 stands for an empty field and for an unknown currency alike,
// FormCloseQuery tests the text as well.
int32_t TfmZVInfo::abrechnungsWaehrung() const
{
    const QString text = edAbrechnungsWaehrung->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool zahl = false;
    const int code = text.toInt(&zahl);
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
        if (zahl ? int(w.fCode) == code : w.LBezeichnung().trimmed().compare(text, Qt::CaseInsensitive) == 0)
            return w.fID;
    return 0;
}

// Fills only an empty field, so an entry is never overwritten, while emptying the field and
// leaving it brings the proposal back. The name label is renewed in either case.
void TfmZVInfo::abrechnungsWaehrungVorschlagen()
{
    if (!fZeile || !fAusland)
        return;
    if (edAbrechnungsWaehrung->text().trimmed().isEmpty()) {
        // A multi-currency account settles in the line's currency, another in its own.
        TZahlungsverkehr lauf;
        THausbank hb;
        TBaseNation n;
        int32_t weh = fZeile->fWaehrung_ID;
        // For a house bank that is not multi-currency the account's currency replaces the line's;
        // if the account has none, the currency of the bank's nation is used, and 0 if that nation
        // cannot be read. If the run or the bank cannot be read, the line's currency stays.
        if (!fMehrwaehrung && OPLiesID(lauf, fZeile->fZahlungsverkehr_ID) && OPLiesID(hb, lauf.fHausbank_ID))
            weh = hb.fKonto_Waehrung_ID != 0 ? int32_t(hb.fKonto_Waehrung_ID) : OPLiesID(n, hb.fNation_ID) ? int32_t(n.fWaehrung_ID) : 0;
        TBaseWaehrung w;
        if (weh != 0 && OPLiesID(w, weh))
            edAbrechnungsWaehrung->setText(QString::number(w.fCode));
    }
    TBaseWaehrung w;
    // The id is taken from the field's text again, so the label names what is really entered and
    // goes blank for an unknown currency.
    const int32_t id = abrechnungsWaehrung();
    lbAbrechnungsWaehrungName->setText(id != 0 && OPLiesID(w, id) ? w.LBezeichnung().trimmed() : QString());
}

// Saves on the way out, and only when the base class allows closing and the result is mrOk;
// cancelling leaves the stored line untouched. For a domestic payment only the way of execution
// and the kind of dispatch are taken from the controls.
void TfmZVInfo::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (!canClose || ModalResult() != mrOk || !fZeile)
        return;
    TZahlungsverkehrZeile& z = *fZeile;
    const int32_t weh = fAusland ? abrechnungsWaehrung() : int32_t(z.fAbrechnungsWEH_ID);
    // A settlement currency that does not exist would be written as none.
    if (fAusland && !edAbrechnungsWaehrung->text().trimmed().isEmpty() && weh == 0) {
        // Set before the throw, since the exception leaves the method at once and the dialog has
        // to stay open for the correction. The check also comes ahead of the setters, so a
        // rejected currency leaves the record in memory unchanged.
        canClose = false;
        edAbrechnungsWaehrung->setFocus();
        throw EValidationViolation(QStringLiteral("Währung '") + edAbrechnungsWaehrung->text().trimmed() + QStringLiteral("' nicht gefunden!"));
    }
    z.SDf_Auslandsueberw_Nr(rbScheck->isChecked() ? dfScheck : rbEuropaZahlung->isChecked() ? dfEuZahlung : dfStandard);
    z.SScheck_Sendung_Nr(rbExpress->isChecked() ? ssExpress : ssEingeschrieben);
    if (fAusland) {
        z.fDringend = cbDringend->isChecked();
        z.SSpesen_Zu_Lasten_Nr(TSpesenZuLasten(edBankSpesen->currentData().toInt()));
        z.SBankgeschaeft_Kz_Nr(TBankgeschaeftKz(edGeschaeftsKennzeichen->currentData().toInt()));
        z.SBankgeschaeft_Rf(edGeschaeftsReferenz->text().trimmed());
        QRadioButton* zgRadios[] = {rbOhneZG, rbImportTransitZG, rbReiseverkehrZG, rbEigenKontoUebertragZG, rbSonstigerZG};
        // The index of the checked button is the title number, in the same order that FormShow
        // uses for checking it.
        for (int i = 0; i < 5; ++i)
            if (zgRadios[i]->isChecked())
                z.SZahlungs_Titel_Nr(TDZahlungstitel(i));
        // Lines that were cleared because another reason applies are written as empty texts, which
        // removes reasons stored earlier.
        z.SSonstiger_ZG_1(edZahlungsGrund[0]->text().trimmed());
        z.SSonstiger_ZG_2(edZahlungsGrund[1]->text().trimmed());
        z.SSonstiger_ZG_3(edZahlungsGrund[2]->text().trimmed());
        z.SSonstiger_ZG_4(edZahlungsGrund[3]->text().trimmed());
        z.SUmsatz_Pos_Nr(edUmsatzPosNr->text().trimmed());
        z.fAbrechnungsWEH_ID = weh;
    }
    // The record is written once, after all its fields are set.
    RunInTransaction([&] { z.GetPB()->Update(); });
}
