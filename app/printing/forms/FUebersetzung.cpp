/*
 * Maintains source texts and their translations, in two separate sets for plain and rich text. The
 * browse fixes the set as the first key segment and passes it to the source text's window, which
 * lists the translations and opens a further window for one of them. That window needs its source
 * text before it shows data, because a new translation takes its link from there. Codes below 1000
 * belong to the program and are locked unless InternerAdmin is set. For the report designer,
 * UebersetzungAuswaehlen takes the text out of a U formula, offers to create it if it is missing
 * and builds a new formula from the user's choice.
 */
#include "app/printing/forms/FUebersetzung.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/StammFensterInstallieren.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/FormUtils.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportModel.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <limits>

using DFibuKl::TUebersetzungNach;
using DFibuKl::TUebersetzungVon;

namespace {

// The border for all protection here: 999 is still a standard text, 1000 is the first code a user
// may give, change or delete.
constexpr int32_t kErsterEigenerCode = 1000;
// Indexes of the source texts: by code and by text, each behind the set it belongs to.
constexpr int kIndexCode = 1;
constexpr int kIndexText = 2;

const QString kCaption = QStringLiteral("Übersetzung");

// Standard texts are the program's own: their code and text stay as shipped.
bool StandardGeschuetzt(const TUebersetzungVon& v) { return v.fCode < kErsterEigenerCode && !InternerAdmin; }

// The source text of the set with exactly that text; none when there is none.
std::unique_ptr<TUebersetzungVon> VonZuText(bool richText, const QString& text)
{
    auto v = std::make_unique<TUebersetzungVon>();
    v->GetPB()->SetStatusFilter({4, 9});
    v->SetKeyText(richText, text, 0);
    // The read may stop at a neighbouring record, for example at "Rechnungen" when "Rechnung" is
    // wanted. Set and text are therefore compared again before the record counts as found.
    v->GetPB()->Get(9);
    if (v->GetPB()->status() == 0 && bool(v->fisRichText) == richText && v->LText().trimmed() == text.trimmed())
        return v;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- one translation

TfmUebersetzungNachD::TfmUebersetzungNachD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmUebersetzungNachD"));
    setWindowTitle(QStringLiteral("Übersetzung Nach"));
    dsDataSource->SetDictionary(DFibuBase::dbFibu);
    dsDataSource->SetRecClass(TUebersetzungNach::StaticClass());
    auto* f = new QFormLayout(pnClient);
    // Fields for display only: they have no data source and get their text from
    // SetFuerUebersetzungVon.
    auto fest = [this, f](const char* name, const QString& caption) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setEnabled(false);
        f->addRow(caption, e);
        return e;
    };
    edCode = fest("edCode", QStringLiteral("Code:"));
    edBezeichnung = fest("edBezeichnung", QStringLiteral("Bezeichnung:"));
    auto* zeile = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edSprache = new TMkEdit(zeile);
    edSprache->setObjectName(QStringLiteral("edSprache"));
    edSprache->Data()->SetDataSource(dsDataSource);
    edSprache->Data()->SetFieldName(QStringLiteral("Sprache_Sprache"));
    edSprache->setMaxLength(3);
    edSprache->setMaximumWidth(60);
    StammGross(edSprache);
    lbSprache = new QLabel(zeile);
    lbSprache->setObjectName(QStringLiteral("lbSprache"));
    hl->addWidget(edSprache);
    hl->addWidget(lbSprache, 1);
    auto* ls = new QLabel(QStringLiteral("&Sprache:"), pnClient);
    ls->setBuddy(edSprache);
    f->addRow(ls, zeile);
    connect(edSprache, &QLineEdit::editingFinished, this, [this] { spracheAnzeigen(); });
    StammAuswahlTaste(edSprache, [this] { spracheWaehlen(); });
    meText = new TMkMemo(pnClient);
    meText->setObjectName(QStringLiteral("meText"));
    f->addRow(QStringLiteral("Text:"), meText);
    // The memo is not bound to a record field, so changes are noted here. textChanged also fires
    // when the program sets the text, which is why loading blocks it.
    connect(meText, &QPlainTextEdit::textChanged, this, [this] {
        SetDirtyData(true);
        enduserSetzen();
    });
    cbEnduserAenderung = StammHaken(this, f, "EnduserAenderung", "cbEnduserAenderung", "Vom Endbenutzer geändert");
    // The user cannot tick the box himself; enduserSetzen decides it from the text.
    cbEnduserAenderung->setEnabled(false);
    // Links a new translation to its source text. SetFuerUebersetzungVon must have been called
    // before ShowData, or no link is set here.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        if (FFuerUebersetzungVon)
            Nach()->fUebersetzungVon_ID = FFuerUebersetzungVon->fID;
    });
    // This handler calls the base's refresh itself and does so first, since the steps after it
    // read the refreshed record. enduserSetzen comes last because it compares the loaded text with
    // the copy made here.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // A new record has no earlier text. Dropping the copy keeps it from being compared with a
        // record shown before.
        if (InsertModes.Contains(mode()))
            FOrigUebersetzungNach.reset();
        else {
            FOrigUebersetzungNach = std::make_unique<TUebersetzungNach>();
            // A copy of its own is needed, because the shown record takes the new text on writing
            // and could no longer tell what was there.
            FOrigUebersetzungNach->CopyDataFrom(Nach());
        }
        {
            // Without the blocker, merely loading the text would mark the record as changed.
            const QSignalBlocker b(meText);
            meText->setPlainText(Nach()->LText_Unf());
        }
        spracheAnzeigen();
        enduserSetzen();
    });
    // The counterpart to loading: the memo's text reaches the record here, just before it is
    // written.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) { Nach()->SText_Unf(meText->toPlainText()); });
    activeControls->activeAtNew = edSprache;
    activeControls->activeAtChange = meText;
    resize(480, 360);
}

// The cast holds because the constructor gave the data source this record class.
TUebersetzungNach* TfmUebersetzungNachD::Nach() const { return static_cast<TUebersetzungNach*>(dsDataSource->GetDataRec()); }

void TfmUebersetzungNachD::SetFuerUebersetzungVon(const TUebersetzungVon& von)
{
    FFuerUebersetzungVon = std::make_unique<TUebersetzungVon>();
    // The window keeps its own copy and so does not depend on how long the caller's record lives.
    // The const_cast is there because the copy function is handed a pointer that is not const.
    FFuerUebersetzungVon->CopyDataFrom(const_cast<TUebersetzungVon*>(&von));
    edCode->setText(QString::number(von.fCode));
    edBezeichnung->setText(von.LText().trimmed());
}

void TfmUebersetzungNachD::spracheAnzeigen()
{
    const QString code = edSprache->text().trimmed().toUpper();
    if (code.isEmpty()) {
        lbSprache->clear();
        return;
    }
    TSprache s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeySprache(code);
    s.GetPB()->Get(5);
    // An unknown language is only shown as such; this method does not stop the user from going on.
    lbSprache->setText(s.GetPB()->status() == 0 ? s.LBezeichnung().trimmed() : QStringLiteral("(Existiert Nicht)"));
}

void TfmUebersetzungNachD::spracheWaehlen()
{
    if (!edSprache->isEnabled() || edSprache->isReadOnly())
        return;
    std::unique_ptr<TfmSpracheB> liste(TFormBase::CreateForm<TfmSpracheB>());
    int8_t k = 0;
    TKeyBuffer key {};
    // The list opens at the language typed so far, in upper case as the lookup in spracheAnzeigen
    // uses it.
    TSprache::MakeKeySprache(k, key, edSprache->text().trimmed().toUpper());
    if (std::unique_ptr<TRecord> r = StammListeWaehlen(liste.get(), edSprache, k, key)) {
        edSprache->setText(static_cast<TSprache*>(r.get())->LSprache().trimmed());
        // The code was put in by the program, not typed, so the change is noted by hand.
        SetDirtyData(true);
    }
    spracheAnzeigen();
}

// An insert always counts as the user's change. On changing, the text is compared with the
// original, so "Invoice" made into "Invoices" ticks the box and typing it back clears it. If the
// original was already marked, the mark stays whatever the text. With InternerAdmin set the box is
// not touched.
void TfmUebersetzungNachD::enduserSetzen()
{
    if (InternerAdmin)
        return;
    bool geaendert = cbEnduserAenderung->isChecked();
    if (InsertModes.Contains(mode()))
        geaendert = true;
    else if (mode() == dmChange && FOrigUebersetzungNach && !FOrigUebersetzungNach->fEnduserAenderung)
        geaendert = meText->toPlainText() != FOrigUebersetzungNach->LText_Unf();
    cbEnduserAenderung->setChecked(geaendert);
}

void TfmUebersetzungNachD::DoOk()
{
    // The edit being typed in hands its text over first.
    if (nbOk)
        nbOk->setFocus();
    TFormCustomDetail::DoOk();
}

void TfmUebersetzungNachD::DoDelete()
{
    if (!ControlEnabled(nbDelete) || !ControlVisible(nbDelete))
        return;
    TUebersetzungNach* n = Nach();
    const QString ident = n->IdText();
    if (VtlMessageDlg(ident + QStringLiteral(" wirklich löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Deletes through a freshly read record, so that a translation someone else has already
    // removed is reported instead of being deleted twice.
    TUebersetzungNach aktuell;
    aktuell.GetPB()->SetStatusFilter({4, 9});
    aktuell.SetKeyID(n->fID);
    aktuell.GetPB()->Get(5);
    if (aktuell.GetPB()->status() != 0)
        EValidationViolation::CreateAndRaise(ident + QStringLiteral(" wurde bereits gelöscht."), 0, nullptr);
    RunInTransaction([&] { aktuell.GetPB()->Remove(); });
    // Cleared before closing, so that edits to the deleted record no longer count as unsaved.
    fDirtyData = false;
    Close();
}

// ---------------------------------------------------------------- one source text

TfmUebersetzungVonD::TfmUebersetzungVonD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmUebersetzungVonD"));
    setWindowTitle(kCaption);
    dsDataSource->SetDictionary(DFibuBase::dbFibu);
    dsDataSource->SetRecClass(TUebersetzungVon::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edCode = StammFeld<TMkEdit>(this, f, "Code", "edCode", QStringLiteral("Code:"));
    edCode->setMaxLength(11);
    // Lets digits through and also an empty field, which Validate then reads as code 0.
    edCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCode));
    edText = StammTextFeld<TMkEdit>(this, f, "Text", "edText", "Bezeichnung:", 50);
    lvUebersetzungen = new QTreeWidget(pnClient);
    lvUebersetzungen->setObjectName(QStringLiteral("lvUebersetzungen"));
    lvUebersetzungen->setRootIsDecorated(false);
    lvUebersetzungen->setHeaderLabels({QStringLiteral("Sprache"), QStringLiteral("Text")});
    lvUebersetzungen->header()->resizeSection(0, 70);
    v->addWidget(lvUebersetzungen, 1);
    // aendern may throw, and Qt does not carry exceptions through its signal handlers, so the call
    // runs inside Guard.
    connect(lvUebersetzungen, &QTreeWidget::itemDoubleClicked, this, [this] { TApplication::Instance().Guard(this, [this] { aendern(); }); });
    auto* knoepfe = new QHBoxLayout;
    v->addLayout(knoepfe);
    // Takes the method as a member pointer, so the three buttons share one way of being built and
    // guarded.
    auto knopf = [this, knoepfe](const char* name, const QString& text, void (TfmUebersetzungVonD::*was)()) {
        auto* b = new QPushButton(text, pnClient);
        b->setObjectName(QString::fromLatin1(name));
        // Keeps Enter from pressing one of these buttons just because it has the focus in the
        // dialog.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, was] { TApplication::Instance().Guard(this, [this, was] { (this->*was)(); }); });
        return b;
    };
    nbNeuNach = knopf("nbNeuNach", QStringLiteral("&Neu"), &TfmUebersetzungVonD::neu);
    nbAendernNach = knopf("nbAendernNach", QStringLiteral("&Ändern"), &TfmUebersetzungVonD::aendern);
    nbLoeschenNach = knopf("nbLoeschenNach", QStringLiteral("L&öschen"), &TfmUebersetzungVonD::loeschen);
    knoepfe->addStretch(1);
    // The set must already have been given with SetisRichText, which the browse does in
    // CreateDetail. It goes into the record before the code is drawn.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        Von()->fisRichText = FisRichText;
        Von()->InitCode(InternerAdmin);
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        if (mode() == dmChange) {
            // Locks code and text of a standard text, while its translations can still be added
            // and changed.
            const bool gesperrt = StandardGeschuetzt(*Von());
            edCode->setEnabled(!gesperrt);
            edText->setEnabled(!gesperrt);
        }
        listeFuellen();
    });
    activeControls->activeAtNew = edText;
    activeControls->activeAtChange = edText;
    resize(480, 400);
}

TUebersetzungVon* TfmUebersetzungVonD::Von() const { return static_cast<TUebersetzungVon*>(dsDataSource->GetDataRec()); }

void TfmUebersetzungVonD::Validate()
{
    TFormCustomDetail::Validate();
    // A locked code field is passed over, so a standard text can be saved with its low code. In an
    // open field 999 is refused, 1000 accepted, and an empty field reads as 0 and is refused too.
    if (edCode->isEnabled() && edCode->text().trimmed().toLongLong() < kErsterEigenerCode && !InternerAdmin)
        EValidationViolation::CreateAndRaise(QStringLiteral("Code darf nicht kleiner 1000 sein!"), 0, edCode);
}

void TfmUebersetzungVonD::DoOk()
{
    // Moves the focus for the same reason as in the translation's window.
    if (nbOk)
        nbOk->setFocus();
    TFormCustomDetail::DoOk();
}

// Reads the translations anew and sets the three buttons to match, so the methods below end with
// it even when they have done nothing.
void TfmUebersetzungVonD::listeFuellen()
{
    lvUebersetzungen->clear();
    // Translations hang on the id of a stored source text, and a text still being entered has
    // none.
    const bool zeigen = mode() == dmChange && Von()->fID != 0;
    if (zeigen) {
        TUebersetzungNach n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeySprache(Von()->fID, QString());
        // The key orders translations by source text first, so the loop can stop at the first one
        // of another text. With DE and EN for id 7 followed by DE for id 8, it adds two rows and
        // ends.
        for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fUebersetzungVon_ID == Von()->fID; n.GetPB()->Next()) {
            auto* it = new QTreeWidgetItem(lvUebersetzungen, {n.LSprache_Sprache().trimmed(), n.LText_Unf()});
            // The id goes with the row for loeschen; aendern finds its record by the language in
            // the first column.
            it->setData(0, Qt::UserRole, n.fID);
        }
    }
    if (lvUebersetzungen->topLevelItemCount() > 0)
        lvUebersetzungen->setCurrentItem(lvUebersetzungen->topLevelItem(0));
    const bool zeilen = zeigen && lvUebersetzungen->topLevelItemCount() > 0;
    // New is also open while the source text is being entered, since neu has it saved first.
    // Change and delete need a row.
    nbNeuNach->setEnabled(mode() != dmView && mode() != dmViewDis);
    nbAendernNach->setEnabled(zeilen);
    nbLoeschenNach->setEnabled(zeilen);
}

void TfmUebersetzungVonD::neu()
{
    // The translation needs the source text's id, so CheckSaved must succeed before the window
    // opens. With the button disabled, saving is not even tried.
    if (!nbNeuNach->isEnabled() || !CheckSaved()) {
        listeFuellen();
        return;
    }
    std::unique_ptr<TfmUebersetzungNachD> d(TFormBaseDetail::CreateForParent<TfmUebersetzungNachD>(nullptr, this));
    // Must precede ShowData, which starts the new record and so needs the source text.
    d->SetFuerUebersetzungVon(*Von());
    d->ShowData(dmNewAndGoBack);
    d.reset();
    // A saved text is shown as changed from now on, with its translations.
    if (mode() != dmChange)
        SetMode(dmChange);
    // Has to follow the change of mode, since the list stays empty in any mode but dmChange.
    listeFuellen();
}

void TfmUebersetzungVonD::aendern()
{
    QTreeWidgetItem* it = lvUebersetzungen->currentItem();
    // A double click on a row arrives here without the button, so the button's state is checked
    // for both ways.
    if (!nbAendernNach->isEnabled()) {
        listeFuellen();
        return;
    }
    if (!it)
        throw ERIViolation(QStringLiteral("Bitte einen Datensatz auswählen!"));
    std::unique_ptr<TfmUebersetzungNachD> d(TFormBaseDetail::CreateForParent<TfmUebersetzungNachD>(nullptr, this));
    d->SetFuerUebersetzungVon(*Von());
    int8_t k = 0;
    // Source id and language together find the translation. The key goes straight into the
    // window's buffer and its number into keyNo, both before ShowData.
    TUebersetzungNach::MakeKeySprache(k, d->keyBuffer, Von()->fID, it->text(0));
    d->keyNo = uint8_t(k);
    d->ShowData(dmChange);
    d.reset();
    listeFuellen();
}

void TfmUebersetzungVonD::loeschen()
{
    QTreeWidgetItem* it = lvUebersetzungen->currentItem();
    if (nbLoeschenNach->isEnabled() && it) {
        TUebersetzungNach n;
        n.GetPB()->SetStatusFilter({4, 9});
        // Found by id, so the row's text plays no part. If the translation is already gone nothing
        // is removed, and the refilled list shows it.
        n.SetKeyID(it->data(0, Qt::UserRole).toInt());
        n.GetPB()->Get(5);
        if (n.GetPB()->status() == 0)
            RunInTransaction([&] { n.GetPB()->Remove(); });
    }
    listeFuellen();
}

// ---------------------------------------------------------------- list of source texts

TfmUebersetzungVonB::TfmUebersetzungVonB(QWidget* owner, bool richText) : TFormFixedKeyBrowse(owner), FisRichText(richText)
{
    setWindowTitle(richText ? kCaption + QStringLiteral(" RichText") : kCaption);
    dsDataSource->SetDictionary(DFibuBase::dbFibu);
    dsDataSource->SetRecClass(TUebersetzungVon::StaticClass());
    auto* hinweis = new QLabel(QStringLiteral("Achtung! Alle Übersetzungen sind mandantenübergreifend!"), pnData);
    hinweis->setObjectName(QStringLiteral("lbHinweis"));
    if (auto* dl = qobject_cast<QVBoxLayout*>(pnData->layout()))
        dl->insertWidget(0, hinweis);
    lvData->AddColumn(QStringLiteral("Code"), 70, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 320, taLeftJustify, QStringLiteral("Text"), dsDataSource);
    lvData->Loaded();
    resize(460, 420);
}

// The window made by the base does not know which set it belongs to. It is told here, before it is
// shown, so that a new text lands in the set of this list.
TFormBaseDetail* TfmUebersetzungVonB::CreateDetail()
{
    TFormBaseDetail* d = TFormCustomBrowse::CreateDetail();
    if (auto* v = qobject_cast<TfmUebersetzungVonD*>(d))
        v->SetisRichText(FisRichText);
    return d;
}

void TfmUebersetzungVonB::BereichSetzen(int keyNo)
{
    // The set (plain or rich texts) is the fixed first segment.
    int8_t k = 0;
    // On the code index the range runs from code 0 to the largest 32-bit number within the set. On
    // the text index just the set is fixed and the texts stay open. Without this, plain and rich
    // texts would appear in one list.
    if (keyNo == kIndexCode) {
        TKeyFilter* range = fiStandard->GetKeyFilter();
        TUebersetzungVon::MakeKeyCode(k, range->startKey, FisRichText, 0);
        TUebersetzungVon::MakeKeyCode(k, range->endKey, FisRichText, std::numeric_limits<int32_t>::max());
    } else if (keyNo == kIndexText) {
        FesterBereich(TUebersetzungVon::StaticClass()->GetTable(), keyNo,
                      [&](TKeyBuffer& kb) { TUebersetzungVon::MakeKeyText(k, kb, FisRichText, QString(), 0); });
    }
}

void TfmUebersetzungVonB::ValidateDelete(TRecord* record)
{
    // The base's own checks come first. The protection of standard texts is added to them and
    // applies unless InternerAdmin is set.
    TFormCustomBrowse::ValidateDelete(record);
    auto* v = static_cast<TUebersetzungVon*>(record);
    if (v && v->fCode < kErsterEigenerCode && !InternerAdmin)
        throw ERIViolation(QStringLiteral("Übersetzung mit Code kleiner 1000 kann nicht gelöscht werden!"));
}

// Commands and CreateForm choose a window by its class and pass no set, so each set has a class of
// its own that differs in the set and the object name.
TfmUebersetzungVonTextB::TfmUebersetzungVonTextB(QWidget* owner) : TfmUebersetzungVonB(owner, false)
{
    setObjectName(QStringLiteral("fmUebersetzungVonTextB"));
}

TfmUebersetzungVonRichTextB::TfmUebersetzungVonRichTextB(QWidget* owner) : TfmUebersetzungVonB(owner, true)
{
    setObjectName(QStringLiteral("fmUebersetzungVonRichTextB"));
}

// ---------------------------------------------------------------- the designer's chooser

namespace Uebersetzungen {

namespace {

const char* const kTextBefehl = "miExtrasImportFormularverwaltungUebersetzungen";
const char* const kRichTextBefehl = "miExtrasImportFormularverwaltungUebRichText";

// The source text a U call of the formula names, and what follows the call.
struct TUFormel {
    // No value means that the formula is no U call or has no complete pair of quotes, which is
    // kept apart from a call with an empty text.
    std::optional<QString> quelle;
    QString rest;
};

// Takes =U(Ja, "Rechnung", Optionen.cm.Sprache_Sprache) + "x" apart into the text Rechnung and the
// rest + "x". A formula that is no U call comes back whole as the rest.
TUFormel Zerlegen(const QString& formel)
{
    if (!formel.startsWith(QStringLiteral("=U(Ja,")) && !formel.startsWith(QStringLiteral("=U(Nein,")))
        return {std::nullopt, formel};
    const qsizetype a = formel.indexOf(u'"');
    // The search for the closing quote starts behind the opening one and is skipped if there is
    // none. In the example the quotes stand at 7 and 16, so 16 - 7 - 1 = 8 characters are taken
    // from position 8.
    const qsizetype e = a < 0 ? -1 : formel.indexOf(u'"', a + 1);
    const qsizetype klammer = formel.indexOf(u')');
    return {e < 0 ? std::optional<QString>() : formel.mid(a + 1, e - a - 1), klammer < 0 ? QString() : formel.mid(klammer + 1)};
}

} // namespace

// No value tells the caller that there is no new formula: without a database, for a component of
// another kind, or when the user chose nothing.
std::optional<QString> UebersetzungAuswaehlen(TRComponent& komponente, const QString& formel)
{
    if (!DFibuBase::dbFibu)
        return std::nullopt;
    // The kind of component decides the set: rich text components use the rich texts, labels and
    // memos the plain ones.
    const bool richText = komponente.Is(TCppDBRichText::StaticClass());
    if (!richText && !komponente.Is(TRLabel::StaticClass()) && !komponente.Is(TCppDBMemo::StaticClass()))
        return std::nullopt;
    const TUFormel teile = Zerlegen(formel);
    const QString quelle = teile.quelle.value_or(QString());
    // Asks only when the formula names a text that its set lacks. Answering no creates nothing,
    // and the list still opens.
    if (teile.quelle && !VonZuText(richText, quelle)
        && UiServices().MessageBox(QStringLiteral("Übersetzung für \"%1\" existiert nicht. Soll der Datensatz angelegt werden?").arg(quelle),
                                   QStringLiteral("Frage"), MB_YESNO | MB_ICONQUESTION)
               == IDYES)
        RunInTransaction([&] {
            TUebersetzungVon v;
            v.Init();
            // The same order as for a new text in its own window: first the set, then the code.
            v.fisRichText = richText;
            v.InitCode(InternerAdmin);
            v.SText(quelle);
            v.GetPB()->Insert();
        });
    std::unique_ptr<TfmUebersetzungVonB> liste(richText ? static_cast<TfmUebersetzungVonB*>(TFormBase::CreateForm<TfmUebersetzungVonRichTextB>())
                                                        : TFormBase::CreateForm<TfmUebersetzungVonTextB>());
    int8_t k = 0;
    TKeyBuffer key {};
    // The list opens at the formula's text, which includes one that was created just now.
    TUebersetzungVon::MakeKeyText(k, key, richText, quelle, 0);
    // The browse opens over the control that asked for it (the designer's button).
    QWidget* bei = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    liste->SetKeyNo(k);
    liste->SetKeyBuffer(key);
    const QRect r = bei ? QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()) : QRect();
    if (liste->ShowModalByKeySelect(r) != mrOk || !liste->ValidSelection())
        return std::nullopt;
    // The record belongs to the list window, so its text is read before that window goes at the
    // end of the function.
    auto* gewaehlt = static_cast<TUebersetzungVon*>(liste->GetDataRec());
    // The three values go in with a single arg call, so a "%1" inside the chosen text is not taken
    // for a placeholder. Choosing Mahnung for the rich text example gives =U(Ja, "Mahnung",
    // Optionen.cm.Sprache_Sprache) + "x".
    return QStringLiteral("=U(%1, \"%2\", Optionen.cm.Sprache_Sprache)%3")
        .arg(richText ? QStringLiteral("Ja") : QStringLiteral("Nein"), gewaehlt->LText().trimmed(), teile.rest);
}

void Installieren()
{
    StammListeBefehl<TfmUebersetzungVonTextB>(kTextBefehl);
    StammListeBefehl<TfmUebersetzungVonRichTextB>(kRichTextBefehl);
}

void Entfernen()
{
    // Uses the same two names as Installieren, so a command added there has to be added here as
    // well.
    for (const char* b : {kTextBefehl, kRichTextBefehl})
        FMainFibuModulBefehle().remove(QString::fromLatin1(b));
}

} // namespace Uebersetzungen
