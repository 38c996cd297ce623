/*
 * Couples two edits of a form, the number of a structure and a line chosen within it, and reports
 * changes once a field is left. The line is held as an id in fSubID and its edit only displays the
 * name, while the number is kept as text and resolved to a record when RootID is called. A changed
 * number clears the line before GliederungGeaendert is emitted; Setzen and Leeren fill the fields
 * without that signal. fEnterText holds the text last accounted for, so code that sets the number
 * must update it too.
 */
#include "app/costtools/KoreStrukturFeld.h"

#include "app/kore/KoreBuchung.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldAuswahl.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/values/Validators.h"

#include <QtCore/QEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>

#include <utility>

namespace CostTools {

namespace {

// Tracks one field's text from entering to leaving.
class TAenderungsWaechter : public QObject {
public:
    // Installs itself on the field and belongs to owner as a QObject child, so callers need not
    // keep or delete it.
    TAenderungsWaechter(QObject* owner, QLineEdit* feld, std::function<void(const QString&)> geaendert)
        : QObject(owner), fFeld(feld), fGeaendert(std::move(geaendert))
    {
        feld->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The comparison text is taken on entry, so text set by code before the field is entered
        // does not count as a change.
        if (watched == fFeld && event->type() == QEvent::FocusIn)
            fText = fFeld->text();
        else if (watched == fFeld && event->type() == QEvent::FocusOut && fFeld->text() != fText) {
            // The new text is stored before the callback runs. If the callback makes the field
            // lose focus again, the same change is not reported twice.
            const QString vorher = std::exchange(fText, fFeld->text());
            fGeaendert(vorher);
        }
        // The watcher only observes; returning false lets the field handle its focus events as
        // usual.
        return false;
    }

private:
    QLineEdit* fFeld;
    std::function<void(const QString&)> fGeaendert;
    QString fText;
};

} // namespace

void BeiAenderung(QObject* owner, QLineEdit* feld, std::function<void()> geaendert)
{
    new TAenderungsWaechter(owner, feld, [g = std::move(geaendert)](const QString&) { g(); });
}

void BeiAenderungVon(QObject* owner, QLineEdit* feld, std::function<void(const QString& vorher)> geaendert)
{
    new TAenderungsWaechter(owner, feld, std::move(geaendert));
}

// Both an id of 0 and one whose record cannot be read give an empty text.
QString GliederungsText(int32_t id)
{
    if (id == 0)
        return QString();
    TBaseEAGliederung g;
    return Kore::LiesID(g, id) ? g.LBezeichnung().trimmed() : QString();
}

void AuswahlVorbereiten(TEAGliederungEx* root, bool datenZeigen)
{
    std::function<void(TEAGliederungEx*, bool)> markieren = [&](TEAGliederungEx* z, bool geloescht) {
        // The deleted state passes down, so everything below a deleted line is hidden too. The
        // root is exempt from the position test.
        geloescht = geloescht || (!z->IstRoot() && z->Rec().fPosIndex == kGeloeschtePosIndex);
        z->SelVisible = !geloescht && (datenZeigen || !z->Rec().fIstDaten);
        // Data lines can at most be seen, never chosen, even when datenZeigen is set.
        z->SelSelectable = !z->Rec().fIstDaten;
        for (TEAGliederungEx* k : z->Lebende())
            markieren(k, geloescht);
    };
    markieren(root, false);
}

TStrukturFeld::TStrukturFeld(TFormBase* form, QFormLayout* f, const char* gldName, const char* subName, const QString& label,
                             TEAGliederungArt art, std::function<TFormClass()> liste)
    : QObject(form), fForm(form), fLayout(f), fArt(art), fEigeneArt(art)
{
    auto* h = new QHBoxLayout;
    fZeile = h;
    // With a list the number field can open a browser for picking a structure; without one it is a
    // plain edit and auswaehlen is never connected.
    if (liste) {
        auto* s = new TMkSpeedEdit(form);
        s->onGetRecClass = [](QObject*, TRecordClass& c) { c = TBaseEAGliederung::StaticClass(); };
        // fArt is read at the time of the call, so the key follows a later switch to the base
        // structure.
        s->onGetKey = [this, s](QObject*, int8_t& k, TKeyBuffer& b) { TBaseEAGliederung::MakeKeyCode(k, b, fArt, s->text().trimmed().toInt(), true); };
        s->onGetBrowseClass = [liste](QObject*, TFormClass& c) { c = liste(); };
        s->OnExit = TNotifyEvent(s, s, [](QObject*) {});
        s->onSelect = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(fForm, [this] { auswaehlen(); }); });
        edGliederung = s;
    } else
        edGliederung = new TMkEdit(form);
    edGliederung->setObjectName(QString::fromLatin1(gldName));
    edGliederung->setMaxLength(5);
    edGliederung->setMaximumWidth(liste ? 90 : 70);
    edSubGliederung = new TSpeedEdit(form);
    edSubGliederung->setObjectName(QString::fromLatin1(subName));
    edSubGliederung->SetKind(seEllipsis);
    h->addWidget(edGliederung);
    h->addWidget(edSubGliederung, 1);
    f->addRow(label, h);
    edGliederung->installEventFilter(this);
    // The line is chosen (F4 or the button), never typed: typing shows the chosen line again.
    connect(edSubGliederung, &QLineEdit::textEdited, this, [this] { linieZeigen(); });
    edSubGliederung->onSelect = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(fForm, [this] { LinieWaehlen(); }); });
}

// Connected only where the constructor made a TMkSpeedEdit, which is what makes the static cast
// valid. A number locked by the base structure cannot be changed here either.
void TStrukturFeld::auswaehlen()
{
    auto* s = static_cast<TMkSpeedEdit*>(edGliederung);
    if (s->isReadOnly())
        return;
    if (s->SelectRecord(srSelectOnlyCombo))
        if (auto* g = dynamic_cast<TBaseEAGliederung*>(s->SelectedRecord()))
            s->setText(QString::number(g->fPosIndex));
    // The list took the focus: a choice counts as the number left with another text.
    if (s->text() != fEnterText)
        nummerGeaendert();
    s->setFocus();
}

void TStrukturFeld::nummerGeaendert()
{
    // Updated first, so that a focus change caused by a receiver of the signal does not report the
    // same number again. The line is cleared before the signal because it belonged to the former
    // structure.
    fEnterText = edGliederung->text();
    LinieLeeren();
    emit GliederungGeaendert();
}

bool TStrukturFeld::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edGliederung && event->type() == QEvent::FocusIn)
        fEnterText = edGliederung->text();
    else if (watched == edGliederung && event->type() == QEvent::FocusOut && edGliederung->text() != fEnterText)
        nummerGeaendert();
    return false;
}

QCheckBox* TStrukturFeld::BasisKastenAnlegen(QFormLayout* f, const char* name)
{
    cbBasis = new QCheckBox(QStringLiteral("Basisgliederung"), fForm);
    cbBasis->setObjectName(QString::fromLatin1(name));
    f->addRow(QString(), cbBasis);
    // clicked is emitted for the user's action but not by setChecked, so Setzen can tick the box
    // without clearing the fields through basisUmschalten.
    connect(cbBasis, &QCheckBox::clicked, this, [this](bool an) { Application().Guard(fForm, [&] { basisUmschalten(an); }); });
    return cbBasis;
}

void TStrukturFeld::SetSichtbar(bool an)
{
    fLayout->setRowVisible(fZeile, an);
    if (cbBasis)
        fLayout->setRowVisible(cbBasis, an);
}

// fArt changes before the signal so that a receiver calling RootID searches the right kind. The
// base structure is fixed to number 1 and locked; switching back leaves an empty, editable number.
void TStrukturFeld::basisUmschalten(bool basis)
{
    fArt = basis ? gtBasis : fEigeneArt;
    Leeren();
    if (basis)
        edGliederung->setText(QStringLiteral("1"));
    fEnterText = edGliederung->text();
    edGliederung->setReadOnly(basis);
    emit GliederungGeaendert();
}

void TStrukturFeld::Setzen(int32_t rootID, int32_t subID)
{
    TBaseEAGliederung g;
    // A missing record or one that is not a root counts as no structure, and both fields end up
    // empty.
    const bool da = rootID != 0 && Kore::LiesID(g, rootID) && g.fIstRoot;
    if (da)
        edGliederung->setText(QString::number(g.fPosIndex));
    else
        edGliederung->clear();
    // A base structure shows as such, its number locked.
    if (cbBasis) {
        const bool basis = da && g.LArt_Nr() == gtBasis;
        fArt = basis ? gtBasis : fEigeneArt;
        cbBasis->setChecked(basis);
        edGliederung->setReadOnly(basis);
    }
    fEnterText = edGliederung->text();
    // A line is kept only together with a number; without one, subID is discarded.
    fSubID = edGliederung->text().isEmpty() ? 0 : subID;
    linieZeigen();
}

void TStrukturFeld::Leeren()
{
    edGliederung->clear();
    fEnterText.clear();
    LinieLeeren();
}

void TStrukturFeld::LinieLeeren()
{
    fSubID = 0;
    linieZeigen();
}

// Rewrites the edit from fSubID, which also discards whatever was typed there.
void TStrukturFeld::linieZeigen() { edSubGliederung->setText(GliederungsText(fSubID)); }

bool TStrukturFeld::Leer() const { return edGliederung->text().trimmed().isEmpty(); }

// An empty field answers 0 without an error, while text that is no number, such as "12a", or a
// number without a matching root raises.
int32_t TStrukturFeld::RootID() const
{
    const QString t = edGliederung->text().trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int nummer = t.toInt(&ok);
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    if (ok) {
        g.SetKeyCode(fArt, nummer, true);
        g.GetPB()->Curr();
    }
    // ok is tested first, so the record is not consulted when no lookup took place. Kind, number
    // and root flag are compared again, so a record that differs from the request is not accepted.
    if (!ok || g.GetPB()->status() != 0 || !g.fIstRoot || g.LArt_Nr() != fArt || g.fPosIndex != nummer)
        throw EValidationViolation(EAGliederungArtName(fArt) + QStringLiteral(" \"") + t + QStringLiteral("\" nicht gefunden!"));
    return g.fID;
}

void TStrukturFeld::LinieWaehlen()
{
    if (Leer())
        return;
    TEAGliederungEx baum;
    // RootID raises for an unknown number, so the selection opens only for a structure that was
    // found.
    if (!baum.LadenID(RootID()))
        return;
    AuswahlVorbereiten(&baum, DatenzeilenZeigen);
    TEAGliederungEx* aktuell = fSubID != 0 ? baum.SearchByID(fSubID) : nullptr;
    TEAGliederungEx* gewaehlt = nullptr;
    // Leaving the selection without a result keeps the former line.
    if (!EAGldZeileAuswaehlen(&baum, aktuell, edSubGliederung, gewaehlt))
        return;
    // Only the id is taken over, since the chosen line dies with the local tree. A confirmed
    // selection without a line sets 0.
    fSubID = gewaehlt ? int32_t(gewaehlt->Rec().fID) : 0;
    linieZeigen();
}

} // namespace CostTools
