/*
 * Builds the dialog of the undo tool and turns its fields into one selection for
 * Verarbeiten::UndoRedo. Account and document type are typed as text and resolved to record ids:
 * the account when the selection is read, the type already when its field is left or a record is
 * picked. The type's field then shows a description in place of the typed key, so fBelegartID and
 * fBelegartText remember what it stands for. Both run buttons end in ausfuehren, which must settle
 * the type before it calls Auswahl.
 */
#include "app/maintenance/FVerarbeitenUndo.h"

#include "app/maintenance/Verarbeiten.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/records/SSTypes.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

TDateEdit* datumsfeld(QWidget* parent, const char* name)
{
    auto* e = new TDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->SetEmptyDate(true);
    return e;
}

// An empty field leaves its side of the range open.
QDate datum(TDateEdit* e)
{
    // Text without a single digit counts as empty, whatever separators it still holds: "  .  .
    // " gives an invalid QDate, which the selection takes as no limit.
    if (!e->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QDate();
    const TDateTime d = e->GetAsDateTime();
    return d.DatePart() == 0 || d.Value() == NullDateTime ? QDate() : d.ToDate();
}

// The document type a text names: its code when it is a number, else its matchcode.
bool belegartLesen(TBaseBelegart& art, const QString& text)
{
    const QString t = text.trimmed();
    // A number wins over a matchcode: "12" is searched as code 12, " re " as matchcode "RE". A
    // matchcode made of digits alone can therefore not be found by typing it.
    bool zahl = false;
    const int32_t code = t.toInt(&zahl);
    art.GetPB()->SetStatusFilter({4, 9});
    if (zahl)
        art.SetKeyCode(code);
    else
        art.SetKeyMatchcode(t.toUpper());
    art.GetPB()->Curr();
    // Blank text has still been searched, as an empty matchcode; testing t makes it a miss
    // whatever the read returned. On success art holds the record for the caller.
    return !t.isEmpty() && art.GetPB()->status() == 0;
}

} // namespace

TfmVerarbeitenUndo::TfmVerarbeitenUndo(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmVerarbeitenUndo"));
    setWindowTitle(QStringLiteral("Verarbeiten UNDO"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    v->addLayout(g);
    const auto paar = [this, g](int zeile, const QString& von, QWidget* a, QWidget* b) {
        auto* l = new QLabel(von, this);
        l->setBuddy(a);
        g->addWidget(l, zeile, 0);
        g->addWidget(a, zeile, 1);
        if (b) {
            auto* lb = new QLabel(QStringLiteral("Bis:"), this);
            lb->setBuddy(b);
            g->addWidget(lb, zeile, 2);
            g->addWidget(b, zeile, 3);
        }
    };
    edVon = datumsfeld(this, "edVon");
    edBis = datumsfeld(this, "edBis");
    paar(0, QStringLiteral("Belegdatum Von:"), edVon, edBis);
    edKonto = new TMkSpeedEdit(this);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    auto* edKontoBez = new TMkEdit(this);
    edKontoBez->setObjectName(QStringLiteral("edKontoBez"));
    edKontoBez->setReadOnly(true);
    edKontoBez->setFocusPolicy(Qt::NoFocus);
    paar(1, QStringLiteral("Konto:"), edKonto, nullptr);
    g->addWidget(edKontoBez, 1, 2, 1, 2);
    fKonto = new TKontoselector(this);
    fKonto->SetModus(kmKonto);
    fKonto->SetedKonto(edKonto);
    fKonto->SetedKontoBez(edKontoBez);
    edVerVon = datumsfeld(this, "edVerVon");
    edVerBis = datumsfeld(this, "edVerBis");
    paar(2, QStringLiteral("Verarb.Datum Von:"), edVerVon, edVerBis);
    edBelegart = new TMkSpeedEdit(this);
    edBelegart->setObjectName(QStringLiteral("edBelegart"));
    edBelegart->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBelegart::StaticClass(); };
    edBelegart->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBelegartB>(); };
    // The same split into code and matchcode as in belegartLesen; the two have to stay alike so
    // that one text means the same record in both.
    edBelegart->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) {
        bool zahl = false;
        const int32_t code = edBelegart->text().trimmed().toInt(&zahl);
        if (zahl)
            TBaseBelegart::MakeKeyCode(k, key, code);
        else
            TBaseBelegart::MakeKeyMatchcode(k, key, edBelegart->text().trimmed().toUpper());
    };
    edBelegart->onSelect = TNotifyEvent(this, this, [this](QObject*) {
        Application().Guard(this, [this] {
            // A picked record is written as its code, which differs from the remembered
            // description, so belegartZeigen looks it up instead of keeping the earlier type.
            if (edBelegart->SelectRecord(srSelectCombo))
                if (auto* art = dynamic_cast<TBaseBelegart*>(edBelegart->SelectedRecord()))
                    edBelegart->setText(QString::number(art->fCode));
            belegartZeigen();
        });
    });
    edBelegart->OnExit = TNotifyEvent(this, this, [this](QObject*) { Application().Guard(this, [this] { belegartZeigen(); }); });
    paar(3, QStringLiteral("Belegart:"), edBelegart, nullptr);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbUndo = new QPushButton(QStringLiteral("Undo"), this);
    nbUndo->setObjectName(QStringLiteral("nbUndo"));
    nbRedp = new QPushButton(QStringLiteral("Redo"), this);
    nbRedp->setObjectName(QStringLiteral("nbRedp"));
    nbClose = new QPushButton(QStringLiteral("Schließen"), this);
    nbClose->setObjectName(QStringLiteral("nbClose"));
    for (QPushButton* b : {nbUndo, nbRedp, nbClose})
        knoepfe->addWidget(b);
    v->addLayout(knoepfe);
    ConnectGuarded(nbUndo, &QPushButton::clicked, [this] { ausfuehren(true); });
    ConnectGuarded(nbRedp, &QPushButton::clicked, [this] { ausfuehren(false); });
    ConnectGuarded(nbClose, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

TfmVerarbeitenUndo::~TfmVerarbeitenUndo() = default;

// The field shows the document type's description; the type itself is kept apart.
void TfmVerarbeitenUndo::belegartZeigen()
{
    TBaseBelegart art;
    if (edBelegart->text().trimmed().isEmpty()) {
        fBelegartID = 0;
        return;
    }
    // The description shown stays the type it was chosen for.
    if (fBelegartID != 0 && edBelegart->text() == fBelegartText)
        return;
    if (!belegartLesen(art, edBelegart->text())) {
        // Cleared before the throw, so a failed lookup cannot leave the earlier type selected
        // behind a text that no longer names it.
        fBelegartID = 0;
        throw EValidationViolation(QStringLiteral("Belegart nicht gefunden!"));
    }
    fBelegartID = art.fID;
    fBelegartText = art.LBeschreibung().trimmed();
    edBelegart->setText(fBelegartText);
    edBelegart->RememberText();
}

Verarbeiten::TUndoAuswahl TfmVerarbeitenUndo::Auswahl() const
{
    Verarbeiten::TUndoAuswahl a;
    a.von = datum(edVon);
    a.bis = datum(edBis);
    const QString nr = edKonto->text().trimmed();
    // A blank account leaves kontoID at 0, which means all vouchers. An unknown number has to
    // raise instead of falling back to that 0, or a typing error would widen the run to every
    // account.
    if (!nr.isEmpty()) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Konto nicht gefunden"));
        a.kontoID = k.fID;
    }
    const QDate vv = datum(edVerVon), vb = datum(edVerBis);
    // UndoRedo compares processing moments, not days, so the dates are stretched to whole days:
    // 15.01. in both fields covers 00:00 up to the last millisecond of that day.
    a.verarbeitetVon = vv.isValid() ? vv.startOfDay() : QDateTime();
    a.verarbeitetBis = vb.isValid() ? vb.endOfDay() : QDateTime();
    // The text decides first, since clearing the field does not by itself reset fBelegartID; 0
    // means any type.
    a.belegartID = edBelegart->text().trimmed().isEmpty() ? 0 : fBelegartID;
    return a;
}

void TfmVerarbeitenUndo::ausfuehren(bool undo)
{
    // Resolves a text changed since the last lookup and throws if it names no type. Without this
    // call such a text would reach UndoRedo as 0 or as the previous type, and vouchers the user
    // did not name would change.
    belegartZeigen();
    Verarbeiten::UndoRedo(Auswahl(), undo);
}
