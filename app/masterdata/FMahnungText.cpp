/*
 * Edits the letter and e-mail texts of a dunning type, level and language, five kinds at a time.
 * The setters for type, level and language each end in laden(), which first stores what the
 * controls hold under the old key and then reads the records for the new one. Texts, their new
 * marks and the values as loaded sit in parallel arrays indexed by the kind of text. OK runs
 * laden() once more to store the last state. Levels above 900 stand for other letters and use the
 * same window with a different heading.
 */
#include "app/masterdata/FMahnungText.h"

#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/CCtrlsRich.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Finds a language by its typed code, so " de " is looked up as "DE". An empty or unknown code
// gives null, which the caller has to handle.
std::unique_ptr<TBaseSprache> spracheZuCode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return nullptr;
    auto s = std::make_unique<TBaseSprache>();
    s->GetPB()->SetStatusFilter({4});
    s->SetKeySprache(code.trimmed().toUpper());
    s->GetPB()->Get(5);
    return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
}

// The language of the client. Null if no client is loaded, it has no language or the record cannot
// be read.
std::unique_ptr<TBaseSprache> heimSprache()
{
    const auto daten = mandantInland ? mandantInland->Sprache() : std::nullopt;
    if (!daten)
        return nullptr;
    auto s = std::make_unique<TBaseSprache>();
    s->GetPB()->SetStatusFilter({4});
    s->SetKeyID(daten->ID);
    s->GetPB()->Get(5);
    return s->GetPB()->status() == 0 ? std::move(s) : nullptr;
}

} // namespace

// Tells dunning levels from other letters: an empty result means a real level, and FormShow
// depends on that.
QString TfmMahnungText::ArtCaption(int stufe)
{
    if (stufe <= 900)
        return QString();
    static const char* const texte[] = {"Texte für Auftragsbestätigung", "Texte für Angebot", "Texte für Gutschrift",
                                        "Texte für Lieferschein", "Texte für Honorarnote", "Texte für Rechnung",
                                        "Texte für Kundenkontoblatt", "Texte für Saldenbestätigung Lieferanten",
                                        "Texte für Überweisungssmitteilung", "Texte für Bankeinzugsmitteilung",
                                        "Texte für Saldenbestätigung"};
    // The table starts at 989, so level 994 takes entry 5, "Texte für Rechnung", and 999 the last
    // one, entry 10. Other numbers above 900 get the general heading below.
    if (stufe >= 989 && stufe <= 999)
        return QString::fromUtf8(texte[stufe - 989]);
    return QStringLiteral("Texte");
}

TfmMahnungText::TfmMahnungText(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMahnungText"));
    setWindowTitle(QStringLiteral("MahnungsText"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    edMahnartCode = new QLineEdit(this);
    edMahnartCode->setObjectName(QStringLiteral("edMahnartCode"));
    edMahnartCode->setReadOnly(true);
    edMahnartCode->setFocusPolicy(Qt::NoFocus);
    lbMahnartCode = new QLabel(QStringLiteral("Mahnart Code:"), this);
    kopf->addRow(lbMahnartCode, edMahnartCode);
    auto* sprache = new QHBoxLayout;
    edSprache = new QLineEdit(this);
    edSprache->setObjectName(QStringLiteral("edSprache"));
    edSprache->setMaxLength(3);
    edSpracheBez = new QLineEdit(this);
    edSpracheBez->setReadOnly(true);
    edSpracheBez->setFocusPolicy(Qt::NoFocus);
    sprache->addWidget(edSprache);
    sprache->addWidget(edSpracheBez, 1);
    auto* lbSprache = new QLabel(QStringLiteral("Sprache:"), this);
    lbSprache->setBuddy(edSprache);
    kopf->addRow(lbSprache, sprache);
    edMahnstufe = new QSpinBox(this);
    edMahnstufe->setObjectName(QStringLiteral("edMahnstufe"));
    // The box can hold real dunning levels only. A letter number such as 994 lives in
    // fFuerMahnstufe alone.
    edMahnstufe->setRange(1, 9);
    lbMahnstufe = new QLabel(QStringLiteral("Mahnstufe:"), this);
    lbMahnstufe->setBuddy(edMahnstufe);
    kopf->addRow(lbMahnstufe, edMahnstufe);
    v->addLayout(kopf);

    pcMahnungText = new QTabWidget(this);
    pcMahnungText->setObjectName(QStringLiteral("pcMahnungText"));
    reKopf = new TCRichEditor(pcMahnungText);
    reKopf->setObjectName(QStringLiteral("reKopf"));
    reFuss = new TCRichEditor(pcMahnungText);
    reFuss->setObjectName(QStringLiteral("reFuss"));
    // Spell checking is not set up here but in rechtschreibungEinstellen, which also runs after
    // each load.
    for (TCRichEditor* r : {reKopf, reFuss}) {
        r->SetToolBar(true);
        r->SetRuler(true);
        r->SetStatusBar(true);
        r->Loaded();
    }
    pcMahnungText->addTab(reKopf, QStringLiteral("Kopf"));
    pcMahnungText->addTab(reFuss, QString::fromUtf8("Fuß"));
    auto* betreff = new QWidget(pcMahnungText);
    auto* bl = new QFormLayout(betreff);
    edBetreff = new QLineEdit(betreff);
    edBetreff->setObjectName(QStringLiteral("edBetreff"));
    bl->addRow(QStringLiteral("Betreff:"), edBetreff);
    bl->addRow(new QLabel(QStringLiteral("Platzhalter:"), betreff));
    bl->addRow(new QLabel(QStringLiteral("%FIRMA% = Kontonummer, Firmenname"), betreff));
    bl->addRow(new QLabel(QStringLiteral("%DATUM% = Datum"), betreff));
    pcMahnungText->addTab(betreff, QStringLiteral("E-Mail Betreff"));
    auto* text = new QWidget(pcMahnungText);
    auto* tl = new QFormLayout(text);
    edEmailText = new QPlainTextEdit(text);
    edEmailText->setObjectName(QStringLiteral("edEmailText"));
    tl->addRow(QStringLiteral("Text:"), edEmailText);
    pcMahnungText->addTab(text, QStringLiteral("E-Mail Text"));
    // The HTML mail keeps its text without a page of its own.
    reEmailHTML = new TCRichEditor(this);
    reEmailHTML->setObjectName(QStringLiteral("reEmailHTML"));
    reEmailHTML->Loaded();
    reEmailHTML->hide();
    v->addWidget(pcMahnungText, 1);

    auto* knoepfe = new QHBoxLayout;
    nbRechtschreibpruefung = new QPushButton(QStringLiteral("Rechtschreib."), this);
    nbRechtschreibpruefung->setObjectName(QStringLiteral("nbRechtschreibpruefung"));
    nbOk = new QPushButton(QStringLiteral("OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbRechtschreibpruefung);
    knoepfe->addStretch(1);
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    v->addLayout(knoepfe);
    QAction* ok = NewAction(QStringLiteral("miOK"), QStringLiteral("OK"));
    ok->setShortcut(Qt::Key_F12);
    // Together with addAction this lets the key work wherever the focus is in the window.
    ok->setShortcutContext(Qt::WindowShortcut);
    addAction(ok);
    QAction* abbruch = NewAction(QStringLiteral("miAbbruch"), QStringLiteral("Abbruch"));
    abbruch->setShortcut(Qt::Key_Escape);
    abbruch->setShortcutContext(Qt::WindowShortcut);
    addAction(abbruch);
    // Button and F12 share one handler, so both save in the same way and under the same guard.
    auto okKlick = [this] { TApplication::Instance().Guard(this, [this] { nbOkClick(); }); };
    connect(nbOk, &QPushButton::clicked, this, okKlick);
    connect(ok, &QAction::triggered, this, okKlick);
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(abbruch, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    // Reacts to the user's change of level. The counter is above 0 while SetfuerMahnstufe sets the
    // box itself, which would otherwise load everything twice.
    connect(edMahnstufe, &QSpinBox::valueChanged, this, [this](int stufe) {
        if (fAntiRekurs == 0 && stufe >= 1 && stufe <= 9)
            TApplication::Instance().Guard(this, [this, stufe] { SetfuerMahnstufe(stufe); });
    });
    // The signal also comes when the field is left unchanged; spracheVerlassen sorts that out.
    connect(edSprache, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { spracheVerlassen(); }); });
    connect(nbRechtschreibpruefung, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [this] { nbRechtschreibpruefungClick(); }); });
    connect(pcMahnungText, &QTabWidget::currentChanged, this, [this](int seite) {
        // Pages 0 and 1 are header and footer, the ones that can be checked. isVisibleTo asks
        // whether the button is hidden by itself, which also works before the window is shown.
        nbRechtschreibpruefung->setEnabled(nbRechtschreibpruefung->isVisibleTo(this) && seite <= 1);
    });
    pcMahnungText->setCurrentIndex(0);
    rechtschreibungEinstellen();
    resize(640, 520);
}

TfmMahnungText::~TfmMahnungText() = default;

// Keeps a copy, so the caller's record need not outlive the window. laden() may still store the
// old texts afterwards, as their records carry their own key.
void TfmMahnungText::SetfuerMahnart(const TBaseMahnart* mahnart)
{
    fFuerMahnart.reset(mahnart ? static_cast<TBaseMahnart*>(const_cast<TBaseMahnart*>(mahnart)->CreateCopy()) : nullptr);
    edMahnartCode->setText(fFuerMahnart ? QString::number(fFuerMahnart->fCode) : QString());
    laden();
}

void TfmMahnungText::SetfuerMahnstufe(int stufe)
{
    // The number is set before the box is touched and before laden() builds the new keys from it.
    fFuerMahnstufe = stufe;
    if (stufe >= 1 && stufe <= 9 && edMahnstufe->value() != stufe) {
        ++fAntiRekurs;
        edMahnstufe->setValue(stufe);
        --fAntiRekurs;
    }
    laden();
}

// Works like SetfuerMahnart. Without a language the fields become empty and laden() leaves the
// texts without records.
void TfmMahnungText::SetfuerSprache(const TBaseSprache* sprache)
{
    fFuerSprache.reset(sprache ? static_cast<TBaseSprache*>(const_cast<TBaseSprache*>(sprache)->CreateCopy()) : nullptr);
    edSprache->setText(fFuerSprache ? fFuerSprache->LSprache().trimmed() : QString());
    edSpracheBez->setText(fFuerSprache ? fFuerSprache->LBezeichnung().trimmed() : QString());
    laden();
}

void TfmMahnungText::spracheVerlassen()
{
    // The same code again needs no work; going on would store and read all texts for nothing.
    if (fFuerSprache && edSprache->text().trimmed().toUpper() == fFuerSprache->LSprache().trimmed())
        return;
    // An unknown or empty language falls back to the client's own.
    std::unique_ptr<TBaseSprache> s = spracheZuCode(edSprache->text());
    if (!s)
        s = heimSprache();
    SetfuerSprache(s.get());
}

// Moves one control's content into its record and stores it. The record still has the key it was
// read with, so this must happen before laden() replaces it.
void TfmMahnungText::speichern(int art)
{
    TBaseMahnungText* t = fTexte[size_t(art)].get();
    // Without dunning type or language code the text has no usable key and is skipped.
    if (!t || t->fMahnart_ID == 0 || t->LSprache_Code().trimmed().isEmpty())
        return;
    switch (art) {
    case maKopf: t->SText(reKopf->GetText()); break;
    case maFuss: t->SText(reFuss->GetText()); break;
    // A subject is a single line, so line breaks are taken out here as well as when it is shown.
    case maEMailBetreff: t->SText_Unf(edBetreff->text().remove(u'\r').remove(u'\n')); break;
    case maEMailPDF: t->SText_Unf(edEmailText->toPlainText()); break;
    default: t->SText(reEmailHTML->GetText()); break;
    }
    // A text never typed is not stored.
    if (fNeu[size_t(art)] && steuerWert(art) == fGeladen[size_t(art)])
        return;
    // A new text is inserted, a stored one updated, even if it is unchanged. An emptied text
    // therefore stays as an empty record.
    RunInTransaction([&] {
        if (fNeu[size_t(art)])
            t->GetPB()->Insert();
        else
            t->GetPB()->Update();
    });
    // Reached only when the transaction did not throw, so a failed insert is tried as an insert
    // again.
    fNeu[size_t(art)] = false;
}

// The content of a control as bytes, used solely to compare it with the state after loading.
QByteArray TfmMahnungText::steuerWert(int art) const
{
    switch (art) {
    case maKopf: return reKopf->GetText();
    case maFuss: return reFuss->GetText();
    case maEMailBetreff: return edBetreff->text().toUtf8();
    case maEMailPDF: return edEmailText->toPlainText().toUtf8();
    default: return reEmailHTML->GetText();
    }
}

void TfmMahnungText::anzeigen(int art)
{
    TBaseMahnungText* t = fTexte[size_t(art)].get();
    // The order must match the numbers of the text kinds, since art is the index.
    QWidget* steuer[] = {reKopf, reFuss, edBetreff, edEmailText, reEmailHTML};
    // Without a record there is nowhere to store the input, so the control is locked.
    steuer[art]->setEnabled(t != nullptr);
    switch (art) {
    case maKopf: reKopf->SetText(t ? t->LText() : QByteArray()); break;
    case maFuss: reFuss->SetText(t ? t->LText() : QByteArray()); break;
    case maEMailBetreff: edBetreff->setText(t ? t->LText_Unf().remove(u'\r').remove(u'\n') : QString()); break;
    case maEMailPDF: edEmailText->setPlainText(t ? t->LText_Unf() : QString()); break;
    default: reEmailHTML->SetText(t ? t->LText() : QByteArray()); break;
    }
    // Read back from the control and not from the record: an editor may return a text in another
    // form than it was given, and that must not count as typing.
    fGeladen[size_t(art)] = steuerWert(art);
}

// Switches all five texts to the current type, level and language. For a change from level 1 to 2,
// each text is first saved in its level 1 record and then replaced by that of level 2.
void TfmMahnungText::laden()
{
    for (int art = maKopf; art <= maEMailHTML; ++art) {
        speichern(art);
        auto& t = fTexte[size_t(art)];
        t.reset();
        // With type or language missing the record stays null, and anzeigen empties and locks the
        // control.
        if (fFuerMahnart && fFuerSprache) {
            t = std::make_unique<TBaseMahnungText>();
            const QString code = fFuerSprache->LSprache().trimmed();
            t->GetPB()->SetStatusFilter({4});
            t->SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(fFuerMahnart->fID, int16_t(fFuerMahnstufe), code, TMahntextArt(art));
            t->GetPB()->Get(5);
            fNeu[size_t(art)] = t->GetPB()->status() != 0;
            if (fNeu[size_t(art)]) {
                // Init comes before the key fields, which it could otherwise reset. They are
                // filled in now so that speichern can insert the record as it is.
                t->Init();
                t->fMahnart_ID = fFuerMahnart->fID;
                t->fMahnstufe = int16_t(fFuerMahnstufe);
                t->fSprache_ID = fFuerSprache->fID;
                t->SSprache_Code(code);
                t->SMahntext_Art_Nr(TMahntextArt(art));
            }
        }
        anzeigen(art);
    }
    rechtschreibungEinstellen();
}

// Header and footer are checked as the client's settings say; the HTML mail is never checked.
void TfmMahnungText::rechtschreibungEinstellen()
{
    const std::shared_ptr<ISpellchecker> pruefer = RechtschreibpruefungHolen();
    // Without a checker neither the automatic nor the manual check is on, and the button
    // disappears.
    const bool automatisch = pruefer && RechtschreibungAutomatisch(0);
    for (TCRichEditor* r : {reKopf, reFuss}) {
        r->SetSpellchecker(pruefer);
        r->SetLiveSpellchecking(automatisch);
    }
    reEmailHTML->SetSpellchecker(nullptr);
    reEmailHTML->SetLiveSpellchecking(false);
    const bool manuell = pruefer && !automatisch;
    nbRechtschreibpruefung->setVisible(manuell);
    // Switching pages applies the same limit to header and footer, but this call can also come
    // while another page is open.
    nbRechtschreibpruefung->setEnabled(manuell && pcMahnungText->currentIndex() <= 1);
}

void TfmMahnungText::nbRechtschreibpruefungClick()
{
    // Page 0 is the header and page 1 the footer; on other pages the click does nothing.
    TCRichEditor* r = pcMahnungText->currentIndex() == 0 ? reKopf : pcMahnungText->currentIndex() == 1 ? reFuss : nullptr;
    if (!r)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor even if the check ends with an exception.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    r->PruefeText();
}

// Needs the level to be set before the window is shown. For other letters type and level mean
// nothing to the user, so they are hidden and the title names the letter.
void TfmMahnungText::FormShow()
{
    TFormBase::FormShow();
    const QString art = ArtCaption(fFuerMahnstufe);
    const bool brief = !art.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*> {lbMahnartCode, edMahnartCode, lbMahnstufe, edMahnstufe})
        w->setVisible(!brief);
    if (brief)
        setWindowTitle(art);
}

void TfmMahnungText::nbOkClick()
{
    // Used for its saving step. If that throws, the result is not set and the window stays open
    // with the input.
    laden();
    SetModalResult(mrOk);
}

// Opens the texts for the dunning type with code 1 and throws if there is none, as the texts could
// not be stored without a type.
void MahnungTexteZeigen(int stufe)
{
    TBaseMahnart m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyCode(true, 1);
    m.GetPB()->Get(5);
    if (m.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Zahlgruppe mit Code 1 existiert nicht!"));
    MahnungTexteZeigen(m, stufe);
}

void MahnungTexteZeigen(const TBaseMahnart& mahnart, int stufe)
{
    std::unique_ptr<TfmMahnungText> d(TFormBase::CreateForm<TfmMahnungText>());
    // Records are read once both type and language are known; the last setter then brings in the
    // requested level.
    d->SetfuerMahnart(&mahnart);
    // The temporary lives until the end of this statement, which is enough because the setter
    // makes its own copy.
    d->SetfuerSprache(heimSprache().get());
    d->SetfuerMahnstufe(stufe);
    d->ShowModal();
}
