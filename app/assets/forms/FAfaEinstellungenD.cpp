/*
 * Shows and saves the client's depreciation settings, which are spread over two settings records.
 * Load fills the edits from the global records; Save writes into freshly read copies, stores each
 * in its own transaction and then reads the global ones again. Accounts and the document type are
 * stored as IDs but shown as numbers or codes, so both ways need a lookup. If the splitting of the
 * yearly amount changed, Save offers to recompute the assets under an exclusive lock. F4 on the
 * two date edits is caught by an event filter and opens the fiscal-year list.
 */
#include "app/assets/forms/FAfaEinstellungenD.h"

#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/services/AfterTransaction.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

QString ktonrZuID(int32_t id)
{
    // ID 0 stands for no account and is not looked up. An ID that is not found gives an empty text
    // as well, so the edit simply stays blank.
    if (id == 0)
        return QString();
    TBaseSachkonto s;
    s.SetKeyID(id);
    s.GetPB()->SetStatusFilter({4, 9});
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 ? s.LKtonr().trimmed() : QString();
}

// The key of a document type by its code (a number) or its short name (any other text).
void belegartKey(const QString& text, int8_t& k, TKeyBuffer& key)
{
    // The text 12 makes a code key for 12, while ar makes a short-name key for AR. A short name
    // made up of digits alone is therefore taken as a code.
    const QString t = text.trimmed();
    bool zahl = false;
    const int code = t.toInt(&zahl);
    if (zahl)
        TBaseBelegart::MakeKeyCode(k, key, code);
    else
        TBaseBelegart::MakeKeyMatchcode(k, key, t.toUpper());
}

// The document type a text names; an unknown one is refused.
int32_t belegartZuText(const QString& text)
{
    const QString t = text.trimmed();
    // An empty edit is allowed and gives 0, the value Load shows as no document type.
    if (t.isEmpty())
        return 0;
    TBaseBelegart b;
    int8_t k = 0;
    TKeyBuffer key {};
    belegartKey(t, k, key);
    b.GetPB()->SetKeyNo(k);
    b.GetPB()->keyBuffer() = key;
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->Curr();
    // Save calls this before its first update, so a wrong entry stops it with nothing stored.
    if (b.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Belegart ") + t + QStringLiteral(" nicht gefunden!"));
    return b.fID;
}

// The description a look-up shows beside its edit: an account's name, a document type's.
QString bezeichnungVon(TRecord* r)
{
    // A null record fails both casts and gives an empty text, so callers need not test for it.
    if (auto* s = dynamic_cast<TBaseSachkonto*>(r))
        return s->LBezeichnung().trimmed();
    if (auto* b = dynamic_cast<TBaseBelegart*>(r))
        return b->LBezeichnung().trimmed();
    return QString();
}

// Reads the record again under its own key into the same object, so code that holds the global
// pointer sees the new values without the pointer changing.
void neuLesen(TMandanteinstellungen& e)
{
    e.SetKey();
    e.GetPB()->SetStatusFilter({4});
    e.GetPB()->Get(5);
}

// Builds one row with a no and a yes button; the no button is returned and the yes button is
// passed out through rbJa. The two have their own box and button group, so one pair does not
// uncheck another.
QRadioButton* paar(QWidget* parent, QFormLayout* f, const QString& titel, const char* nein, const char* ja, QRadioButton*& rbJa)
{
    auto* box = new QWidget(parent);
    auto* hl = new QHBoxLayout(box);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* rbNein = new QRadioButton(QStringLiteral("nein"), box);
    rbNein->setObjectName(QString::fromLatin1(nein));
    rbJa = new QRadioButton(QStringLiteral("ja"), box);
    rbJa->setObjectName(QString::fromLatin1(ja));
    auto* gruppe = new QButtonGroup(box);
    gruppe->addButton(rbNein);
    gruppe->addButton(rbJa);
    hl->addWidget(rbNein);
    hl->addWidget(rbJa);
    hl->addStretch();
    f->addRow(titel, box);
    return rbNein;
}

} // namespace

// Builds the rows in the order they are shown, mostly through small local helpers. The values come
// later, in Load.
TfmAfaEinstellungenD::TfmAfaEinstellungenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAfaEinstellungenD"));
    SetCaption(QStringLiteral("AfA-Einstellungen"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    rbGroschenNein = paar(this, f, QStringLiteral("&Groschenausgleich"), "rbGroschenNein", "rbGroschenJa", rbGroschenJa);
    const auto text = [this, f](QLineEdit*& e, const char* name, const char* titel, int max) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        f->addRow(QString::fromUtf8(titel), e);
    };
    const auto zahl = [this, f](TMkNumericEdit*& e, const char* name, const char* titel, int nachkomma) {
        e = new TMkNumericEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDecimalLen(nachkomma);
        e->SetSigned(false);
        f->addRow(QString::fromUtf8(titel), e);
    };
    text(edInventarNrFormat, "edInventarNrFormat", "Auto-&Inventarnummer: Format:", 46);
    zahl(edLastInventarNr, "edLastInventarNr", "Nummer:", 0);
    rbKstNein = paar(this, f, QStringLiteral("&Kostenstelle"), "rbKstNein", "rbKstJa", rbKstJa);
    zahl(edSteuerbeguenstigung, "edSteuerbeguenstigung", "&Steuerbegünstigung: %", 2);
    auto* ziffern = new QWidget(this);
    auto* zl = new QHBoxLayout(ziffern);
    zl->setContentsMargins(0, 0, 0, 0);
    // The index is the digit itself: box 3 belongs to accounts that begin with 3. Load and Save
    // rely on the same order.
    for (int i = 0; i < 10; ++i) {
        cbZiffer[i] = new QCheckBox(QStringLiteral("%1:").arg(i), ziffern);
        cbZiffer[i]->setObjectName(QStringLiteral("cbZiffer%1").arg(i));
        zl->addWidget(cbZiffer[i]);
    }
    f->addRow(QStringLiteral("Sachkontonummer - Anzeige für Anlagegüter"), ziffern);
    edStartDatum = new TMkDateEdit(this);
    edStartDatum->setObjectName(QStringLiteral("edStartDatum"));
    edStartDatum->SetEmptyDate(true);
    f->addRow(QStringLiteral("Berechnungs&startdatum:"), edStartDatum);
    edAbschlussDatum = new TMkDateEdit(this);
    edAbschlussDatum->setObjectName(QStringLiteral("edAbschlussDatum"));
    edAbschlussDatum->SetEmptyDate(true);
    f->addRow(QStringLiteral("Bilanz-&Abschlussdatum:"), edAbschlussDatum);
    // Makes one lookup row: edit, description and label. The konto flag chooses between account
    // and document type, and the record class, the list and the key must all follow the same
    // choice, or the key would not fit the records searched.
    const auto suchfeld = [this, f](TMkSpeedEdit*& e, QLabel*& bez, const char* name, const char* titel, int max, bool konto) {
        auto* zeile = new QWidget(this);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        e = new TMkSpeedEdit(zeile);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        e->setMaximumWidth(130);
        bez = new QLabel(zeile);
        // The label's name is the edit's with its first two letters replaced: edDegrKonto gives
        // lbDegrKonto.
        bez->setObjectName(QStringLiteral("lb") + QString::fromLatin1(name).mid(2));
        hl->addWidget(e);
        hl->addWidget(bez, 1);
        auto* l = new QLabel(QString::fromUtf8(titel), this);
        l->setBuddy(e);
        f->addRow(l, zeile);
        // The parameters are references that end with this call, while the handlers stay, so the
        // pointers themselves are copied for them.
        TMkSpeedEdit* ed = e;
        QLabel* lb = bez;
        if (konto) {
            e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TSachkonto::StaticClass(); };
            e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmSachkontoB>(); };
            e->onGetKey = [ed](QObject*, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, ed->text().trimmed().toUpper()); };
        } else {
            e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBelegart::StaticClass(); };
            e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBelegartB>(); };
            e->onGetKey = [ed](QObject*, int8_t& k, TKeyBuffer& key) { belegartKey(ed->text(), k, key); };
        }
        // What was chosen shows as the edit's number (or code) with its description.
        const auto zeigen = [ed, lb, konto] {
            TRecord* r = ed->SelectedRecord();
            // The text is tested too, because a record may still be selected after the user has
            // emptied the edit. In that case the edit stays empty and the description is cleared.
            if (r && !ed->text().trimmed().isEmpty()) {
                if (auto* s = dynamic_cast<TBaseSachkonto*>(r); konto && s)
                    ed->setText(s->LKtonr().trimmed());
                else if (auto* b = dynamic_cast<TBaseBelegart*>(r); !konto && b)
                    ed->setText(QString::number(b->fCode));
            }
            lb->setText(r && !ed->text().trimmed().isEmpty() ? bezeichnungVon(r) : QString());
        };
        // Choosing and leaving differ only in the call that finds the record; both then refresh
        // the text and the description the same way.
        e->onSelect = TNotifyEvent(this, this, [this, ed, zeigen](QObject*) {
            Application().Guard(this, [ed, zeigen] {
                ed->SelectRecord(srSelectCombo);
                zeigen();
            });
        });
        e->OnExit = TNotifyEvent(this, this, [this, ed, zeigen](QObject*) {
            Application().Guard(this, [ed, zeigen] {
                ed->UpdateRecord(srSelectCombo);
                zeigen();
            });
        });
    };
    suchfeld(edAbschreibungsKonto, lbAbschreibungsKonto, "edAbschreibungsKonto", "Abschreibungskonto:", 12, true);
    suchfeld(edAbschreibungsKontoGWG, lbAbschreibungsKontoGWG, "edAbschreibungsKontoGWG", "Abschreibungskonto für GWG:", 12, true);
    suchfeld(edDegrKonto, lbDegrKonto, "edDegrKonto", "Konto für degressive AfA:", 12, true);
    suchfeld(edUnterjaehrigKonto, lbUnterjaehrigKonto, "edUnterjaehrigKonto", "Kalk. Anlagenkonto:", 12, true);
    suchfeld(edBelegart, lbBelegart, "edBelegart", "Belegart:", 20, false);
    // These edits have no list of their own, so the window watches their keys and opens the year
    // list itself.
    edStartDatum->installEventFilter(this);
    edAbschlussDatum->installEventFilter(this);
    edErinnerungswert = new TMkNumericEdit(this);
    edErinnerungswert->setObjectName(QStringLiteral("edErinnerungswert"));
    edErinnerungswert->SetDecimalLen(2);
    edErinnerungswert->SetSigned(false);
    lbErinnerungswert = new QLabel(QStringLiteral("Erinnerungswert:"), this);
    f->addRow(lbErinnerungswert, edErinnerungswert);
    haupt->addLayout(f);
    cbGWGSofortAbgang = new QCheckBox(QStringLiteral("GWG: Abgang im 1. Jahr"), this);
    cbGWGSofortAbgang->setObjectName(QStringLiteral("cbGWGSofortAbgang"));
    cbJahrRunden = new QCheckBox(QStringLiteral("AfA Jahresbetrag auf Halbjahre aufteilen"), this);
    cbJahrRunden->setObjectName(QStringLiteral("cbJahrRunden"));
    cbErfassungAnzeigen = new QCheckBox(QStringLiteral("Neuanlage aus Buchungserfassung öffnen"), this);
    cbErfassungAnzeigen->setObjectName(QStringLiteral("cbErfassungAnzeigen"));
    for (QCheckBox* c : {cbGWGSofortAbgang, cbJahrRunden, cbErfassungAnzeigen})
        haupt->addWidget(c);
    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("OK"), nbOK, nbCancel);
    // An empty start date is the first day of the oldest fiscal year.
    ConnectGuarded(edStartDatum, &QLineEdit::editingFinished, [this] {
        if (edStartDatum->GetAsDateTime() == NullDateTime)
            edStartDatum->SetAsDateTime(TBuchungsjahr::AeltestesBuchungsjahr(true));
    });
    activeControls->activeAtChange = edStartDatum;
}

void TfmAfaEinstellungenD::Load()
{
    // Without a settings record the edits stay as built, and Save does nothing either.
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        return;
    const bool vorhanden = AfaFenster::AnlagenVorhanden();
    // The start date is fixed once assets are entered (but for the internal administrator).
    edStartDatum->setEnabled(!vorhanden || InternerAdmin);
    // The memo value can be entered freely only while no asset exists; the flag is used further
    // down to show or hide its row.
    FErinnerungsCentAktiv = !vorhanden;
    rbGroschenJa->setChecked(e->LAFA_GroschenAusgleich());
    rbGroschenNein->setChecked(!e->LAFA_GroschenAusgleich());
    edInventarNrFormat->setText(e->LAfa_InventarNrFormat().trimmed());
    edLastInventarNr->SetAsLongint(e->LAFA_LastInventarNr());
    rbKstJa->setChecked(e->LAFA_Kostenstelle());
    rbKstNein->setChecked(!e->LAFA_Kostenstelle());
    edSteuerbeguenstigung->SetAsCurrency(e->LAFA_Steuerbeguenstigung());
    const bool ziffern[10] = {e->LAFA_KtonrErsteZiffer0(), e->LAFA_KtonrErsteZiffer1(), e->LAFA_KtonrErsteZiffer2(),
                              e->LAFA_KtonrErsteZiffer3(), e->LAFA_KtonrErsteZiffer4(), e->LAFA_KtonrErsteZiffer5(),
                              e->LAFA_KtonrErsteZiffer6(), e->LAFA_KtonrErsteZiffer7(), e->LAFA_KtonrErsteZiffer8(),
                              e->LAFA_KtonrErsteZiffer9()};
    for (int i = 0; i < 10; ++i)
        cbZiffer[i]->setChecked(ziffern[i]);
    edStartDatum->SetAsDateTime(e->LAFA_StartDatum());
    edAbschlussDatum->SetAsDateTime(e->LAFA_AbschlussDatum());
    // Ties each account edit to its description and its stored ID, so all four are filled by the
    // same steps.
    const struct {
        TMkSpeedEdit* e;
        QLabel* bez;
        int32_t id;
    } konten[] = {{edAbschreibungsKonto, lbAbschreibungsKonto, e->LDefaultAfaAbschreibungsKonto_ID()},
                  {edAbschreibungsKontoGWG, lbAbschreibungsKontoGWG, e->LDefaultAfaAbschreibungsKontoGWG_ID()},
                  {edDegrKonto, lbDegrKonto, e->LDefaultAfaDegrAbschreibungsKonto_ID()},
                  {edUnterjaehrigKonto, lbUnterjaehrigKonto, e->LUnterjaehrigAfaKonto_ID()}};
    for (const auto& k : konten) {
        // The text goes in first, because the edit builds its search key from it. Only after the
        // lookup does SelectedRecord belong to this account and give the right description.
        k.e->setText(ktonrZuID(k.id));
        k.e->UpdateRecordWoB();
        k.bez->setText(k.e->text().isEmpty() ? QString() : bezeichnungVon(k.e->SelectedRecord()));
    }
    TBaseBelegart b;
    b.SetKeyID(e->LAfaBuchungsBelegart_ID());
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->Curr();
    // An ID of 0 or a document type that cannot be read leaves both the edit and its description
    // blank.
    const bool mitBelegart = e->LAfaBuchungsBelegart_ID() && b.GetPB()->status() == 0;
    edBelegart->setText(mitBelegart ? QString::number(b.fCode) : QString());
    lbBelegart->setText(mitBelegart ? b.LBezeichnung().trimmed() : QString());
    edErinnerungswert->SetAsCurrency(e->LAFA_Erinnerungswert());
    // A memo value is offered while no asset exists, or when one is set.
    const bool erinnerung = FErinnerungsCentAktiv || e->LAFA_Erinnerungswert() != Currency();
    edErinnerungswert->setVisible(erinnerung);
    lbErinnerungswert->setVisible(erinnerung);
    cbGWGSofortAbgang->setChecked(e->LAFA_GWGSofortAbgang());
    cbJahrRunden->setChecked(e->LAFA_BuchwertRundung_AufJAHR());
    // Kept so that Save can tell whether this setting was changed in the window.
    OrigJahrRunden = e->LAFA_BuchwertRundung_AufJAHR();
    cbErfassungAnzeigen->setChecked(MandantDivEinstellung2 && MandantDivEinstellung2->LAnlagegutErfassungAnzeigen());
}

// Values are checked and resolved first, then both records are stored, and only then comes the
// question about recomputing. Answering No therefore keeps the new settings and skips just the
// recomputation.
void TfmAfaEinstellungenD::Save()
{
    if (!MandantDivEinstellung)
        return;
    // Read again, so that what this window does not show keeps its stored value.
    auto gelesen = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    TMandantDivEinstRec& e = *gelesen;
    e.SAFA_GroschenAusgleich(rbGroschenJa->isChecked());
    e.SAfa_InventarNrFormat(edInventarNrFormat->text());
    e.SAFA_LastInventarNr(edLastInventarNr->GetAsLongint());
    e.SAFA_Kostenstelle(rbKstJa->isChecked());
    e.SAFA_Steuerbeguenstigung(edSteuerbeguenstigung->GetAsCurrency());
    e.SAFA_KtonrErsteZiffer0(cbZiffer[0]->isChecked());
    e.SAFA_KtonrErsteZiffer1(cbZiffer[1]->isChecked());
    e.SAFA_KtonrErsteZiffer2(cbZiffer[2]->isChecked());
    e.SAFA_KtonrErsteZiffer3(cbZiffer[3]->isChecked());
    e.SAFA_KtonrErsteZiffer4(cbZiffer[4]->isChecked());
    e.SAFA_KtonrErsteZiffer5(cbZiffer[5]->isChecked());
    e.SAFA_KtonrErsteZiffer6(cbZiffer[6]->isChecked());
    e.SAFA_KtonrErsteZiffer7(cbZiffer[7]->isChecked());
    e.SAFA_KtonrErsteZiffer8(cbZiffer[8]->isChecked());
    e.SAFA_KtonrErsteZiffer9(cbZiffer[9]->isChecked());
    e.SAFA_StartDatum(edStartDatum->GetAsDateTime());
    e.SAFA_AbschlussDatum(edAbschlussDatum->GetAsDateTime());
    // The records hold account IDs, so the numbers typed are turned back into IDs here, the
    // reverse of ktonrZuID in Load.
    e.SDefaultAfaAbschreibungsKonto_ID(AfaFenster::SachkontoZuNummer(edAbschreibungsKonto->text()));
    e.SDefaultAfaAbschreibungsKontoGWG_ID(AfaFenster::SachkontoZuNummer(edAbschreibungsKontoGWG->text()));
    e.SDefaultAfaDegrAbschreibungsKonto_ID(AfaFenster::SachkontoZuNummer(edDegrKonto->text()));
    e.SUnterjaehrigAfaKonto_ID(AfaFenster::SachkontoZuNummer(edUnterjaehrigKonto->text()));
    e.SAfaBuchungsBelegart_ID(belegartZuText(edBelegart->text()));
    e.SAFA_Erinnerungswert(edErinnerungswert->GetAsCurrency());
    e.SAFA_GWGSofortAbgang(cbGWGSofortAbgang->isChecked());
    e.SAFA_BuchwertRundung_AufJAHR(cbJahrRunden->isChecked());
    RunInTransaction([&] { e.GetPB()->Update(); });
    // Reloaded only after the transaction has gone through; if the update throws, the global
    // record keeps its old values.
    neuLesen(*MandantDivEinstellung);
    // The second record has a transaction of its own, so the first one is already stored if this
    // one fails.
    if (MandantDivEinstellung2) {
        auto gelesen2 = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        gelesen2->SAnlagegutErfassungAnzeigen(cbErfassungAnzeigen->isChecked());
        RunInTransaction([&] { gelesen2->GetPB()->Update(); });
        neuLesen(*MandantDivEinstellung2);
    }
    // Everything below concerns the recomputation, which only a change of this one box calls for.
    if (cbJahrRunden->isChecked() == OrigJahrRunden)
        return;
    // The day after the closing date, as a TDateTime counts in days: 31.12.2023 plus 1.0 gives
    // 01.01.2024. Without a closing date it is the start date. The date is used for the question
    // only and is not handed to the task.
    const TDateTime ab = e.LAFA_AbschlussDatum() != NullDateTime ? TDateTime(double(e.LAFA_AbschlussDatum()) + 1.0) : e.LAFA_StartDatum();
    if (VtlMessageDlg(cbJahrRunden->text() + QStringLiteral(" hat sich geändert. Abschreibung ab ")
                          + ab.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" neu Rechnen?\r\nAlle anderen ")
                          + QApplication::applicationName() + QStringLiteral(" Benutzer müssen den Mandanten verlassen!"),
                      mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // The exclusive lock is held while every asset is recomputed, so no one edits an asset
    // meanwhile; the task runs when its transaction ends.
    GlbTaetigkeitsMgr().DBSperren(QStringLiteral("AFA Neu Rechnen"));
    // Unlocks on an exception too. It is declared before the transaction call, so the lock is
    // released only after that call has returned.
    const auto frei = qScopeGuard([] { GlbTaetigkeitsMgr().DBEntSperren(); });
    // The transaction does nothing but register the task, which is what makes it run at the end.
    RunInTransaction([] { GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("AfaNeuRechnenAfa"), QStringList()); });
}

// F4 on one of the two date edits is used up here and does not reach the edit; everything else
// goes to the base class. The check against the two edits is also what allows the cast to
// TMkDateEdit.
bool TfmAfaEinstellungenD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4
        && (watched == edStartDatum || watched == edAbschlussDatum)) {
        auto* edit = static_cast<TMkDateEdit*>(watched);
        Application().Guard(this, [this, edit] { jahrWaehlen(edit); });
        return true;
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

void TfmAfaEinstellungenD::jahrWaehlen(TMkDateEdit* edit)
{
    // The list opens at the year of the date shown, else at the current one.
    const TDateTime datum = edit->GetAsDateTime();
    // For 15.03.2024 in a calendar fiscal year the list opens at the year ending 31.12.2024,
    // because the key is built from the end date. If no year contains the date, the current one is
    // used, and without that the list opens with no key set.
    std::unique_ptr<TBuchungsjahr> start = datum != NullDateTime ? TBuchungsjahr::CreateByDate(datum) : nullptr;
    std::unique_ptr<TfmBuchungsjahrB> b(TFormBaseBrowse::CreateAsSelect<TfmBuchungsjahrB>(nullptr, bsSelect));
    if (TBaseBuchungsjahr* bei = start ? start.get() : AktBuchungsJahr) {
        int8_t k = 0;
        TKeyBuffer key {};
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, bei->LBis_Datum());
        b->SetKeyNo(k);
        b->SetKeyBuffer(key);
    }
    // The list is placed at the lower edge of the edit, in screen coordinates. Closing it without
    // a choice leaves the date as it was.
    if (b->ShowModalAndSelect(QRect(edit->mapToGlobal(QPoint(0, edit->height())), edit->size())) != mrOk)
        return;
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    auto* bj = dynamic_cast<TBaseBuchungsjahr*>(rec.get());
    // The start date takes the first day of the chosen year and the closing date its last: for
    // 2024, 01.01.2024 or 31.12.2024. If no year record comes back, the date is emptied.
    edit->SetAsDateTime(!bj ? TDateTime(NullDateTime) : edit == edStartDatum ? bj->LVon_Datum() : bj->LBis_Datum());
}

// Runs the window modally, centred over the main window if there is one, and destroys it on
// return. True means it was closed with OK; any other way of closing gives false.
bool AfaEinstellungenBearbeiten()
{
    std::unique_ptr<TfmAfaEinstellungenD> d(TFormBase::CreateForm<TfmAfaEinstellungenD>());
    if (TFormBase* main = Application().MainForm())
        d->move(main->geometry().center() - d->rect().center());
    return d->ShowData(dmChange) == mrOk;
}
