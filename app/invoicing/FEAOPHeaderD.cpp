/*
 * Edits one invoice, template or offer together with its lines. The document object fDoc holds the
 * data; the form shows its header and totals, and one TRechnungsZeile shows each living invoice
 * line. An edit is written to the document first, then ZeileGeaendert and RefreshAll recompute the
 * sums and write the values back to the fields, while the fRefresh counters keep these writes from
 * being taken for edits. Rows point into the document, so they are deleted before it is replaced
 * and are rebuilt after lines are added, moved or deleted. Load fetches and locks a record, DoSave
 * validates and stores it, and closing releases the lock.
 */
#include "app/invoicing/FEAOPHeaderD.h"
#include "app/invoicing/FArtikelSuche.h"

#include "app/invoicing/FDruckenRechnungD.h"

#include "app/invoicing/FOPRechnungspositionD.h"
#include "app/invoicing/NettoMwstEingabe.h"
#include "app/invoicing/RechnungDruck.h"
#include "app/invoicing/RechnungMassenversand.h"
#include "app/invoicing/RechnungSpeichern.h"
#include "app/invoicing/TeilAktion.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/Kontoselector.h"
#include "app/services/Taetigkeit.h"
#include "app/structureeditors/FRichTextEditor.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/forms/FibuMessages.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// Stands in the number field while no number has been assigned. RefreshAll compares with it to
// decide whether to show the next number as a preview.
const QString kAuto = QStringLiteral("AUTO");

// Characters of a row's quantity field, sign and thousands separators included.
constexpr int kMengeStellen = 9;

// Window message: invoicing data or postings changed.
constexpr int kMsgFakturaGeaendert = 0x1002;

// Builds a signed number field. With nurLesen it also refuses the focus, so Tab passes over it and
// a refresh never finds it being typed in.
TMkNumericEdit* zahlFeld(QWidget* parent, const char* name, int dezimalen, int breite, bool nurLesen = false)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(dezimalen);
    e->SetSigned(true);
    e->setMaximumWidth(breite);
    if (nurLesen) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

TMkEdit* textFeld(QWidget* parent, const char* name, int laenge)
{
    auto* e = new TMkEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(laenge);
    return e;
}

// Writes on a difference only: QLineEdit::setText moves the cursor to the end and drops the undo
// history, which would disturb whoever is working in the field.
void setzeText(QLineEdit* e, const QString& t)
{
    if (e->text() != t)
        e->setText(t);
}

// The field passed as gesperrt, normally the one with the focus, is left alone. Otherwise a
// half-typed amount would be reformatted under the user's hands on each keystroke.
void setzeZahl(TMkNumericEdit* e, Currency v, QWidget* gesperrt = nullptr)
{
    if (e != gesperrt && e->GetAsCurrency() != v)
        e->SetAsCurrency(v);
}

void setzeDatum(TMkDateEdit* e, TDateTime d)
{
    if (e->GetAsDateTime().Value() != d.Value())
        e->SetAsDateTime(d);
}

// "#" format: nothing for 0.
QString ohneNull(int32_t v) { return v == 0 ? QString() : QString::number(v); }

// Shortens a text to its first two non-empty lines for display in a row. "A", a blank line, "B"
// and "C" become "A" and "B ...", where the dots say that more follows; a text without content
// gives an empty string.
QString bisZweiZeilen(const QString& text)
{
    const QStringList z = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    if (z.isEmpty())
        return QString();
    if (z.size() == 1)
        return z[0];
    return z[0] + QLatin1Char('\n') + z[1] + (z.size() > 2 ? QStringLiteral(" ...") : QString());
}

} // namespace

// ---------------------------------------------------------------- one line

TRechnungsZeile::TRechnungsZeile(TfmEAOPHeaderD* editor, TEAOPBewegungEx* zeile, QWidget* parent)
    : QFrame(parent), fEditor(editor), fZeile(zeile)
{
    // The kind of the line decides here, once, which widgets the row gets: text-like lines have a
    // label and buttons, the others the full set of entry fields. Whoever creates a line must
    // therefore set its kind before the row is built, as NeueZeile does. Code that works on rows
    // of both kinds tests edArtikel first.
    setObjectName(QStringLiteral("pnZeile"));
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 1, 2, 1);
    v->setSpacing(1);
    auto* h = new QHBoxLayout;
    h->setSpacing(2);
    v->addLayout(h);
    lbPos = new QLabel(this);
    lbPos->setObjectName(QStringLiteral("lbPos"));
    lbPos->setMinimumWidth(28);
    h->addWidget(lbPos);
    if (IstTextZeile()) {
        lbText = new QLabel(this);
        lbText->setObjectName(QStringLiteral("lbText"));
        lbText->setFixedHeight(24);
        h->addWidget(lbText, 1);
        // A subtotal shows the net of the lines above it.
        if (fZeile->GetRec().LTextZeile_Nr() == tzZwischensumme) {
            edGesamt = zahlFeld(this, "edGesamt", 2, 110, true);
            h->addWidget(edGesamt);
        }
    } else {
        edArtikel = new TMkSpeedEdit(this);
        edArtikel->setObjectName(QStringLiteral("edArtikel"));
        edArtikel->setMaxLength(20);
        edArtikel->setMaximumWidth(110);
        StammGross(edArtikel);
        edBezeichnung = textFeld(this, "edBezeichnung", 201);
        edMenge = zahlFeld(this, "edMenge", 2, 80);
        edMenge->SetMaxLength(kMengeStellen);
        edMenge->SetPunctuated(true);
        // The quantity's spin button: up and down by one; it never takes the focus from the field.
        sbMenge = new QWidget(this);
        sbMenge->setObjectName(QStringLiteral("sbMenge"));
        auto* sv = new QVBoxLayout(sbMenge);
        sv->setContentsMargins(0, 0, 0, 0);
        sv->setSpacing(0);
        sbMengeAuf = new QToolButton(sbMenge);
        sbMengeAuf->setObjectName(QStringLiteral("sbMengeAuf"));
        sbMengeAuf->setArrowType(Qt::UpArrow);
        sbMengeAb = new QToolButton(sbMenge);
        sbMengeAb->setObjectName(QStringLiteral("sbMengeAb"));
        sbMengeAb->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {sbMengeAuf, sbMengeAb}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setFixedSize(17, 11);
            b->setAutoRepeat(true);
            sv->addWidget(b);
        }
        connect(sbMengeAuf, &QToolButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { MengeDrehen(1); }); });
        connect(sbMengeAb, &QToolButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { MengeDrehen(-1); }); });
        // Up and down in the field turn the spin button.
        edMenge->installEventFilter(this);
        edPreis = zahlFeld(this, "edPreis", 2, 100);
        edMwstProzent = zahlFeld(this, "edMwstProzent", 2, 60, true);
        edGesamt = zahlFeld(this, "edGesamt", 2, 110, true);
        edRabatt = zahlFeld(this, "edRabatt", 2, 60);
        for (QWidget* w : std::initializer_list<QWidget*> {edArtikel, edBezeichnung, edMenge, sbMenge, edPreis, edMwstProzent, edGesamt, edRabatt})
            h->addWidget(w, w == edBezeichnung ? 1 : 0);
        lbText = new QLabel(this);
        lbText->setObjectName(QStringLiteral("lbZusatztext"));
        lbText->hide();
        v->addWidget(lbText);
        fEingabe = new TNettoMwstEingabe(this);
        fEingabe->SetedNetto(edPreis);
        // The price field works on the line's net and VAT manager. Its new amounts have to be
        // carried from there into the record before the document recomputes the line.
        fEingabe->OnBetragChanged = [this](TNettoMwstEingabe*) {
            if (fRefresh > 0)
                return;
            fZeile->RestoreFromNettoMwstMgr();
            fEditor->ZeileGeaendert(edPreis, true, fZeile);
        };
        fEingabe->InitEvents();
        // Refresh loads the selector as well, and a report caused by that must not overwrite
        // price, designation and text of the line. Only a choice made outside a refresh gets
        // through.
        const auto gewaehlt = [this](TStammselector*) {
            if (fRefresh == 0)
                TApplication::Instance().Guard(this, [this] { artikelGewaehlt(); });
        };
        // The same field takes an article on customer documents and a goods group on vendor
        // documents. Exactly one of the two selectors is created, and the code below tells the
        // cases apart by which pointer is set.
        if (fZeile->GetParent().GetRec().LKontoart_Nr() == kaKundenkonto) {
            FArtSel = new TArtikelselector(this);
            FArtSel->SetedArtikel(edArtikel);
            FArtSel->onChanged = gewaehlt;
        } else {
            FWgSel = new TWarengruppeselector(this);
            FWgSel->SetfuerKunde(false);
            FWgSel->SetedWarengruppe(edArtikel);
            FWgSel->onChanged = gewaehlt;
        }
        // The designation is stored on leaving the field, quantity and discount on each keystroke,
        // because the totals follow those. textEdited is not emitted for text set by code, so a
        // refresh does not trigger it.
        connect(edBezeichnung, &QLineEdit::editingFinished, this, [this] { bezeichnungVerlassen(); });
        connect(edMenge, &QLineEdit::textEdited, this, [this] { mengeGeaendert(); });
        connect(edRabatt, &QLineEdit::textEdited, this, [this] { rabattGeaendert(); });
    }
    const TOPTextZeile art = fZeile->GetRec().LTextZeile_Nr();
    const bool beweglich = art != tzEinleitung && art != tzSchluss;
    nbAuf = new QToolButton(this);
    nbAuf->setObjectName(QStringLiteral("nbAuf"));
    nbAuf->setText(QStringLiteral("▲"));
    nbAuf->setToolTip(QStringLiteral("Zeile nach OBEN schieben"));
    nbAb = new QToolButton(this);
    nbAb->setObjectName(QStringLiteral("nbAb"));
    nbAb->setText(QStringLiteral("▼"));
    nbAb->setToolTip(QStringLiteral("Zeile nach UNTEN schieben"));
    nbLoeschen = new QToolButton(this);
    nbLoeschen->setObjectName(QStringLiteral("nbLoeschen"));
    nbLoeschen->setText(QStringLiteral("x"));
    nbLoeschen->setToolTip(QStringLiteral("Zeile löschen"));
    for (QToolButton* b : {nbAuf, nbAb, nbLoeschen}) {
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
    }
    // Introduction and closing text keep their places.
    nbAuf->setVisible(beweglich);
    nbAb->setVisible(beweglich);
    // The position is looked up when an action fires and not when the row is built, since rows
    // above may have come or gone. If the row is no longer listed, the result equals the row
    // count, which ZeileLoeschen rejects.
    const auto index = [this] {
        const auto& z = fEditor->Zeilen();
        return int(std::find(z.begin(), z.end(), this) - z.begin());
    };
    // Each of these frees this row: run after the click or key has been handled.
    const auto spaeter = [this](auto schritt) {
        // The timer belongs to the editor, not to the row, so it fires even if the row has been
        // freed by then. Steps that need the row itself therefore carry a QPointer and test it.
        QTimer::singleShot(0, fEditor, [e = fEditor, schritt] { TApplication::Instance().Guard(e, schritt); });
    };
    QAction* loeschen = aktion("miZeileLoeschen", QStringLiteral("Zeile löschen"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(loeschen, &QAction::triggered, this, [=, e = fEditor] { spaeter([e, i = index()] { e->ZeileLoeschen(i); }); });
    // The button triggers the action, so that click, shortcut and context menu run through the
    // same path.
    connect(nbLoeschen, &QToolButton::clicked, loeschen, &QAction::trigger);
    if (!IstTextZeile()) {
        nbZeileAendern = new QToolButton(this);
        nbZeileAendern->setObjectName(QStringLiteral("nbZeileAendern"));
        nbZeileAendern->setText(QStringLiteral("e"));
        nbZeileAendern->setToolTip(QStringLiteral("Zeile ändern"));
        nbZeileAendern->setFocusPolicy(Qt::NoFocus);
        h->addWidget(nbZeileAendern);
        QAction* aendern = aktion("miZeileAendern", QStringLiteral("Zeile ändern"), QKeySequence(Qt::CTRL | Qt::Key_E));
        // The dialog's OK refreshes the rows.
        connect(aendern, &QAction::triggered, this, [this] {
            // Here the row is the timer's context: if it is deleted before the event loop gets
            // there, Qt drops the call.
            QTimer::singleShot(0, this, [this] { TApplication::Instance().Guard(this, [this] { zeileAendern(); }); });
        });
        connect(nbZeileAendern, &QToolButton::clicked, aendern, &QAction::trigger);
    } else {
        nbTextAendern = new QToolButton(this);
        nbTextAendern->setObjectName(QStringLiteral("nbTextAendern"));
        nbTextAendern->setText(QStringLiteral("e"));
        nbTextAendern->setToolTip(QStringLiteral("Artikeltext ändern..."));
        nbTextAendern->setFocusPolicy(Qt::NoFocus);
        h->addWidget(nbTextAendern);
        connect(nbTextAendern, &QToolButton::clicked, this, [=, z = QPointer(this)] {
            spaeter([z] {
                if (z)
                    z->ZusatztextBearbeiten();
            });
        });
        // Text-like rows have no field: the row itself takes the focus and so its keys.
        setFocusPolicy(Qt::StrongFocus);
    }
    if (beweglich) {
        QAction* auf = aktion("miNachOben", QStringLiteral("Zeile nach OBEN schieben"), QKeySequence(Qt::CTRL | Qt::Key_Up));
        QAction* ab = aktion("miNachUnten", QStringLiteral("Zeile nach UNTEN schieben"), QKeySequence(Qt::CTRL | Qt::Key_Down));
        // Only the wish to go one place up is passed on, with the position at the moment of the
        // click. ZeileVerschieben limits the target to the rows and protects the introduction and
        // the closing text.
        connect(auf, &QAction::triggered, this, [=, e = fEditor, z = QPointer(this)] {
            spaeter([e, z, i = index()] {
                if (z)
                    e->ZeileVerschieben(z, i - 1);
            });
        });
        connect(ab, &QAction::triggered, this, [=, e = fEditor, z = QPointer(this)] {
            spaeter([e, z, i = index()] {
                if (z)
                    e->ZeileVerschieben(z, i + 1);
            });
        });
        connect(nbAuf, &QToolButton::clicked, auf, &QAction::trigger);
        connect(nbAb, &QToolButton::clicked, ab, &QAction::trigger);
        connect(aktion("miVorherigeZeile", QStringLiteral("vorherige Zeile anspringen"), QKeySequence(Qt::SHIFT | Qt::Key_Up)),
                &QAction::triggered, this, [this] { nachbarFokussieren(-1); });
        connect(aktion("miNaechsteZeile", QStringLiteral("nächste Zeile anspringen"), QKeySequence(Qt::SHIFT | Qt::Key_Down)),
                &QAction::triggered, this, [this] { nachbarFokussieren(1); });
    }
    // What can be inserted next to this row. A page break is an ordinary text line marked by the
    // flag; ZeileEinfuegen gives it its content.
    const struct {
        const char* name;
        const char* text;
        QKeySequence taste;
        TOPTextZeile art;
        bool seitenwechsel;
    } einfuegen[] = {
        {"miNeueZeile", "Neue Zeile einfügen", QKeySequence(Qt::CTRL | Qt::Key_Insert), tzNein, false},
        {"miNeueTextZeile", "Neue Text-Zeile einfügen", QKeySequence(Qt::CTRL | Qt::Key_T), tzJa, false},
        {"miNeuerSeitenwechsel", "Neuen Seitenwechsel einfügen", QKeySequence(Qt::CTRL | Qt::Key_S), tzJa, true},
        {"miNeueZwischensumme", "Neue Zwischensumme einfügen", QKeySequence(Qt::CTRL | Qt::Key_Z), tzZwischensumme, false},
    };
    // The lambda copies kind and flag, because the table is gone once the constructor returns.
    for (const auto& n : einfuegen)
        connect(aktion(n.name, QString::fromUtf8(n.text), n.taste), &QAction::triggered, this,
                [=, e = fEditor, z = QPointer(this), art = n.art, sw = n.seitenwechsel] {
                    spaeter([e, z, art, sw] {
                        if (z)
                            e->ZeileEinfuegen(z, art, sw);
                    });
                });
    connect(aktion("miArtikeltext", QStringLiteral("Artikeltext ändern..."), QKeySequence(Qt::CTRL | Qt::Key_A)), &QAction::triggered,
            this, [=, z = QPointer(this)] {
                spaeter([z] {
                    if (z)
                        z->ZusatztextBearbeiten();
                });
            });
    // With this policy Qt builds the context menu from the actions attached to the row.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // A double click on the text edits it.
    lbText->installEventFilter(this);
    // Has to come last, since it writes to the widgets created above.
    Refresh(false);
}

// True for free text, introduction, closing text and subtotal alike; only tzNein is a line with
// quantity and price.
bool TRechnungsZeile::IstTextZeile() const { return fZeile->GetRec().LTextZeile_Nr() != tzNein; }

QAction* TRechnungsZeile::aktion(const char* name, const QString& text, const QKeySequence& taste)
{
    return TeilAktion(this, name, text, taste);
}

// Handles two events of child widgets: a double click on the text and the plain arrow keys in the
// quantity field. Returning true consumes the event, so the arrows do not reach the field as well.
// On a locked document the double click is consumed without opening the editor.
bool TRechnungsZeile::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick && o == lbText) {
        if (!fEditor->AllesGesperrt())
            QTimer::singleShot(0, this, [this] { TApplication::Instance().Guard(this, [this] { ZusatztextBearbeiten(); }); });
        return true;
    }
    if (e->type() == QEvent::KeyPress && o == edMenge) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrows with Shift, Ctrl or Alt are let through, because Shift and Ctrl with them jump to
        // the neighbouring row or move this one.
        if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            TApplication::Instance().Guard(this, [this, auf = k->key() == Qt::Key_Up] { MengeDrehen(auf ? 1 : -1); });
            return true;
        }
    }
    return QFrame::eventFilter(o, e);
}

// Finds the outermost quantity that still fits the field by trying 9, 99, 999 and so on, with all
// decimals set to 9, until the formatted text gets longer than kMengeStellen. With two decimals
// and a thousands separator, 99.999,99 has exactly 9 characters and is the upper limit; downwards
// the sign takes one place, which leaves -9.999,99.
Currency TRechnungsZeile::MengeGrenze(bool negativ) const
{
    const int d = edMenge->GetDecimalLen();
    Currency grenze;
    for (int n = 1; n <= 14; ++n) {
        const Currency v = Currency::FromString((negativ ? QStringLiteral("-") : QString()) + QString(n, u'9')
                                                + (d > 0 ? QStringLiteral(".") + QString(d, u'9') : QString()));
        if (FormatCurr(edMenge->GetFloatFormat(), v).length() > kMengeStellen)
            break;
        grenze = v;
    }
    return grenze;
}

// Changes the quantity by one step, from the spin buttons or the arrow keys. It does nothing
// during a refresh, on a locked document or when the field cannot be edited.
void TRechnungsZeile::MengeDrehen(int schritt)
{
    if (fRefresh > 0 || fEditor->AllesGesperrt() || !edMenge->isEnabled() || edMenge->isReadOnly())
        return;
    // A pending exit of another field runs first.
    QPointer<TRechnungsZeile> selbst(this);
    // Taking the focus makes the field left behind store its content, and that may rebuild the
    // rows and delete this one. Hence the check through the QPointer before any member is touched
    // again.
    edMenge->setFocus(Qt::OtherFocusReason);
    if (!selbst)
        return;
    const Currency alt = edMenge->GetAsCurrency();
    Currency neu = alt + Currency(schritt);
    // Only the field's range limits the step; a quantity beyond it (from the line dialog) is never
    // pulled back by a step outwards.
    const Currency hoch = MengeGrenze(false), tief = MengeGrenze(true);
    // With a limit of 99999.99, a step up from 99999.50 stops at 99999.99. A quantity of 150000
    // that is already beyond the limit stays 150000, so neu equals alt and nothing is reported as
    // changed.
    if (schritt > 0 && neu > hoch)
        neu = std::max(alt, hoch);
    if (schritt < 0 && neu < tief)
        neu = std::min(alt, tief);
    if (neu != alt) {
        // The counter is raised for the write, so that handlers reacting to the field take it as
        // the program's own. The record gets the value directly below.
        ++fRefresh;
        edMenge->SetAsCurrency(neu);
        --fRefresh;
        fZeile->GetRec().fMenge = neu;
        fEditor->ZeileGeaendert(edMenge, true, fZeile);
    }
    if (selbst)
        edMenge->selectAll();
}

// Moves the focus to the article field of the row above or below. At either end, or when the
// neighbour is a text-like row without that field, the focus stays where it is.
void TRechnungsZeile::nachbarFokussieren(int schritt)
{
    const auto& z = fEditor->Zeilen();
    const auto it = std::find(z.begin(), z.end(), this);
    if (it == z.end())
        return;
    const auto i = (it - z.begin()) + schritt;
    if (i < 0 || i >= qsizetype(z.size()))
        return;
    TRechnungsZeile* n = z[size_t(i)];
    if (n->edArtikel && n->edArtikel->isEnabled() && n->isVisible())
        n->edArtikel->setFocus(Qt::OtherFocusReason);
}

// Opens the line's additional text in the rich text editor and stores the result. Returns true
// only if the text was taken over; a locked document or a cancelled editor leaves the line
// unchanged.
bool TRechnungsZeile::ZusatztextBearbeiten()
{
    if (fEditor->AllesGesperrt())
        return false;
    QByteArray text = StrToAnsi(fZeile->GetZusatztext_Druck());
    // If the line has an article but no visible text of its own, the editor starts with the
    // article's text. The test goes through the plain text because RTF without any content is
    // still not an empty string.
    if (fZeile->GetRec().fArtikel_ID != 0 && RTFToPlain(text).trimmed().isEmpty())
        text = StrToAnsi(fZeile->GetParent().ArtikelZusatzText(fZeile->GetRec().fArtikel_ID));
    if (!RichTextBearbeiten(fEditor, text, QStringLiteral("Text Editor")))
        return false;
    // From here on the text belongs to this line and no longer counts as taken from the master
    // data.
    fZeile->GetRec().fZusatztextAusStamm = false;
    fZeile->GetRec().SZusatzText(AnsiToStr(text));
    fEditor->ZeileGeaendert(nullptr, false);
    return true;
}

// Writes the line's values into the row's fields. With nurBetraege only amounts are renewed, which
// spares the database reads for article or goods group on each keystroke. A call that arrives
// while one is running returns at once, so fRefresh has to be lowered again on both ways out.
void TRechnungsZeile::Refresh(bool nurBetraege)
{
    if (fRefresh > 0)
        return;
    ++fRefresh;
    TEAOPBewegung& r = fZeile->GetRec();
    lbPos->setText(r.fRechnungsPos == 0 ? QString() : QString::number(r.fRechnungsPos));
    if (IstTextZeile()) {
        if (edGesamt)
            setzeZahl(edGesamt, fZeile->GetNetto_Zwischensumme());
        if (!nurBetraege) {
            const QString t = bisZweiZeilen(fZeile->GetZusatztext_Druck_Unf());
            lbText->setText(t.isEmpty() ? QStringLiteral("*** Kein Zusatztext vorhanden! ***") : t);
        }
        --fRefresh;
        return;
    }
    const bool kunde = fZeile->GetParent().GetRec().LKontoart_Nr() == kaKundenkonto;
    // The field with the focus is being typed in and keeps its text; most writes below leave it
    // out.
    QWidget* gesperrt = QApplication::focusWidget();
    if (!nurBetraege) {
        QString nr;
        if (kunde && r.fArtikel_ID != 0) {
            TBaseArtikel a;
            // The record is read again so that the selector and the number shown match the id
            // stored in the line. If it cannot be found, the number stays empty and the selector
            // is cleared.
            a.GetPB()->SetStatusFilter({4, 9});
            a.SetKeyID(r.fArtikel_ID);
            a.GetPB()->Curr();
            if (a.GetPB()->status() == 0)
                nr = a.LNummer().trimmed();
            if (FArtSel)
                FArtSel->SetArtikel(a.GetPB()->status() == 0 ? &a : nullptr);
        } else if (!kunde && r.fWarengruppe_ID != 0) {
            TBaseWarengruppe w;
            w.GetPB()->SetStatusFilter({4, 9});
            w.SetKeyID(r.fWarengruppe_ID);
            w.GetPB()->Curr();
            if (w.GetPB()->status() == 0)
                nr = QString::number(w.fCode);
            if (FWgSel)
                FWgSel->SetWarengruppe(w.GetPB()->status() == 0 ? &w : nullptr);
        } else if (FArtSel) {
            FArtSel->SetArtikel(nullptr);
        } else if (FWgSel) {
            FWgSel->SetWarengruppe(nullptr);
        }
        if (edArtikel != gesperrt) {
            setzeText(edArtikel, nr);
            edArtikel->RememberText();
        }
        const QString b1 = r.LArtikel_Bez().trimmed(), b2 = r.LArtikel_Bez_2().trimmed();
        // Both designations share one field, separated by a bar: "Schraube" and "M8" show as
        // "Schraube|M8". If one is empty, the other stands without a bar. bezeichnungVerlassen
        // takes the text apart again.
        if (edBezeichnung != gesperrt)
            setzeText(edBezeichnung, b1.isEmpty() ? b2 : b2.isEmpty() ? b1 : b1 + QLatin1Char('|') + b2);
        edBezeichnung->setReadOnly(!kunde);
        const QString t = bisZweiZeilen(fZeile->GetZusatztext_Druck_Unf());
        lbText->setVisible(!t.isEmpty());
        lbText->setText(t);
    }
    // A quantity from the line dialog, which takes one character more, shows whole (a new
    // length sets the text anew: never while it is typed).
    if (const int n = std::max({kMengeStellen, int(FormatCurr(edMenge->GetFloatFormat(), Currency(r.fMenge)).length()),
                                int(edMenge->text().length())});
        n != edMenge->MaxLength() && edMenge != gesperrt)
        edMenge->SetMaxLength(n);
    setzeZahl(edMenge, Currency(r.fMenge), gesperrt);
    setzeZahl(edRabatt, Currency(r.fRabatt), gesperrt);
    // The settings and the manager come first, because the Refresh that follows shows the amounts
    // according to them. The manager is passed by address and belongs to the line, which is one
    // more reason why rows must not outlive the document.
    fEingabe->SetNettoMwstTauschen(fZeile->GetIstZahllastbuchung() || fZeile->GetIstEUstbuchung());
    fEingabe->SetMwstErlaubt(fZeile->GetMwstErlaubt());
    fEingabe->SetNettoMwstMgr(&fZeile->GetNettoMwstMgr());
    // Without an article the price comes from the line dialog; vendor lines have none.
    fEingabe->SetReadOnly(!kunde || r.fArtikel_ID == 0 || fEditor->AllesGesperrt());
    fEingabe->Refresh();
    setzeZahl(edMwstProzent, fZeile->GetMwstProzent());
    setzeZahl(edGesamt, fZeile->GetNetto_Gesamt());
    --fRefresh;
}

// Enables or disables all controls of the row, nested ones such as the spin buttons included.
// Position and text labels are left out and stay readable on a locked document. The price entry is
// refreshed last, because the loop has also touched the price field it looks after.
void TRechnungsZeile::Freigeben(bool an)
{
    for (QWidget* w : findChildren<QWidget*>())
        if (w != lbText && w != lbPos)
            w->setEnabled(an);
    if (fEingabe)
        fEingabe->Refresh();
}

// The article or goods group the selector reports becomes the line's, with its price, designation,
// account and text; none clears them.
void TRechnungsZeile::artikelGewaehlt()
{
    TEAOPBewegung& r = fZeile->GetRec();
    if (FArtSel) {
        TArtikel* a = FArtSel->Artikel();
        r.fArtikel_ID = a ? a->fID : 0;
        if (a) {
            // Price and designation come first, then the goods group with its default account. The
            // kind of supply is initialised only once an account is known.
            fZeile->GetPreisFromArtikel();
            fZeile->GetBezeichnungFromArtikel();
            if (a->fWarengruppe_ID != 0) {
                r.fWarengruppe_ID = a->fWarengruppe_ID;
                fZeile->InitToDefaultSachkonto();
                if (r.fHauptkonto_ID != 0)
                    fZeile->InitLieferart(false);
            }
            r.fZusatztextAusStamm = false;
            // An article that prints no text leaves none of the line's earlier one behind.
            if (a->fZusatzTextAufRechung)
                fZeile->GetTextFromArtikel();
            else
                r.SZusatzText(QString());
        } else {
            fZeile->SetNetto_Einzelpreis(Currency());
        }
    } else if (FWgSel) {
        TWarengruppe* w = FWgSel->Warengruppe();
        r.fWarengruppe_ID = w ? w->fID : 0;
        if (w) {
            fZeile->InitToDefaultSachkonto();
            if (r.fHauptkonto_ID != 0)
                fZeile->InitLieferart(false);
        }
    }
    fEditor->ZeileGeaendert(nullptr, false);
}

void TRechnungsZeile::zeileAendern()
{
    if (fEditor->AllesGesperrt())
        return;
    // Moving the focus ends a pending entry in another field of the row, so the dialog opens with
    // the values just typed.
    edMenge->setFocus();
    RechnungspositionBearbeiten(fEditor, fZeile);
}

// Splits the field at the first bar. "Schraube|M8|verzinkt" gives "Schraube" and "M8|verzinkt";
// without a bar the whole text becomes the first designation and the second is emptied.
void TRechnungsZeile::bezeichnungVerlassen()
{
    if (fRefresh > 0 || edBezeichnung->isReadOnly())
        return;
    const QString t = edBezeichnung->text();
    const int bar = t.indexOf(QLatin1Char('|'));
    TEAOPBewegung& r = fZeile->GetRec();
    r.SArtikel_Bez(bar < 0 ? t : t.left(bar));
    r.SArtikel_Bez_2(bar < 0 ? QString() : t.mid(bar + 1));
}

// Runs on each keystroke. By passing its own line it lets the document recompute this one and the
// form refresh little more than this row.
void TRechnungsZeile::mengeGeaendert()
{
    if (fRefresh > 0)
        return;
    fZeile->GetRec().fMenge = edMenge->GetAsCurrency();
    fEditor->ZeileGeaendert(edMenge, true, fZeile);
}

void TRechnungsZeile::rabattGeaendert()
{
    if (fRefresh > 0)
        return;
    fZeile->GetRec().fRabatt = edRabatt->GetAsCurrency();
    fEditor->ZeileGeaendert(edRabatt, true, fZeile);
}

// ---------------------------------------------------------------- the editor

TfmEAOPHeaderD::TfmEAOPHeaderD(QWidget* owner) : TFormCustomDetail(owner), fDoc(std::make_unique<TEAOPHeaderEx>())
{
    // Builds the form from top to bottom: head fields, tabs, line stack, buttons and totals. The
    // document already exists at this point, from the initialiser list, so a handler that fires
    // early finds one. The data itself comes with Load.
    setObjectName(QStringLiteral("fmEAOPHeaderD"));
    fTitel = QStringLiteral("Rechnung");
    setWindowTitle(fTitel);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAOPHeader::StaticClass());
    auto* v = new QVBoxLayout(pnClient);

    auto* kopf = new QFormLayout;
    v->addLayout(kopf);
    // Puts several widgets into one form row. The label's shortcut and focus go to the first of
    // them, so the list must not be empty.
    const auto zeile = [this, kopf](const QString& caption, std::initializer_list<QWidget*> ws) {
        auto* w = new QWidget(pnClient);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* x : ws) {
            x->setParent(w);
            h->addWidget(x);
        }
        h->addStretch(1);
        auto* l = new QLabel(caption, pnClient);
        l->setBuddy(*ws.begin());
        kopf->addRow(l, w);
    };
    edDatum = new TMkDateEdit(pnClient);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    // Never empty, also before the first document is loaded into it.
    edDatum->SetAsDateTime(TDateTime::Today());
    zeile(QStringLiteral("Datum:"), {edDatum});
    edNummer = textFeld(pnClient, "edNummer", 20);
    lbNaechsteNummer = new QLabel(pnClient);
    lbNaechsteNummer->setObjectName(QStringLiteral("lbNaechsteNummer"));
    zeile(QStringLiteral("Nummer:"), {edNummer, lbNaechsteNummer});
    edBelegart = textFeld(pnClient, "edBelegart", 3);
    edBelegart->setMaximumWidth(60);
    StammGross(edBelegart);
    lbBelegart = new QLabel(pnClient);
    lbBelegart->setObjectName(QStringLiteral("lbBelegart"));
    zeile(QStringLiteral("Art:"), {edBelegart, lbBelegart});

    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    v->addWidget(pcSeiten);
    {
        auto* seite = new QWidget;
        seite->setObjectName(QStringLiteral("tsAdressen"));
        auto* f = new QFormLayout(seite);
        auto* kz = new QWidget(seite);
        auto* h = new QHBoxLayout(kz);
        h->setContentsMargins(0, 0, 0, 0);
        edKonto = new TMkSpeedEdit(kz);
        edKonto->setObjectName(QStringLiteral("edKonto"));
        edKonto->setMaxLength(12);
        edKonto->setMaximumWidth(120);
        StammGross(edKonto);
        edKontoName = textFeld(kz, "edKontoName", 50);
        edKontoName->setReadOnly(true);
        edKontoName->setFocusPolicy(Qt::NoFocus);
        lbAutoKonto = new QLabel(kz);
        lbAutoKonto->setObjectName(QStringLiteral("lbAutoKonto"));
        h->addWidget(edKonto);
        h->addWidget(edKontoName, 1);
        h->addWidget(lbAutoKonto);
        auto* l = new QLabel(QStringLiteral("Konto:"), seite);
        l->setBuddy(edKonto);
        f->addRow(l, kz);
        cbNeuerKunde = new QCheckBox(QStringLiteral("&Neuen Kunden anlegen"), seite);
        cbNeuerKunde->setObjectName(QStringLiteral("cbNeuerKunde"));
        nbAendern = new QToolButton(seite);
        nbAendern->setObjectName(QStringLiteral("nbAendern"));
        nbAendern->setText(QStringLiteral("ändern"));
        nbAendern->setCheckable(true);
        nbZuruecksetzen = new QToolButton(seite);
        nbZuruecksetzen->setObjectName(QStringLiteral("nbZuruecksetzen"));
        nbZuruecksetzen->setText(QStringLiteral("zurücksetzen"));
        auto* bz = new QWidget(seite);
        auto* bh = new QHBoxLayout(bz);
        bh->setContentsMargins(0, 0, 0, 0);
        bh->addWidget(cbNeuerKunde);
        bh->addWidget(nbAendern);
        bh->addWidget(nbZuruecksetzen);
        bh->addStretch(1);
        f->addRow(QString(), bz);
        // Address fields store on leaving, but mark the form as changed with the first keystroke.
        // Closing the window in the middle of an entry therefore still leads to the question about
        // unsaved changes.
        const auto feld = [&](const char* name, const char* caption, int laenge) {
            auto* e = textFeld(seite, name, laenge);
            auto* lb = new QLabel(QString::fromUtf8(caption), seite);
            lb->setBuddy(e);
            f->addRow(lb, e);
            connect(e, &QLineEdit::editingFinished, this, [this] { adresseSpeichern(); });
            connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
            return e;
        };
        edName1 = feld("edName1", "Name &1:", 50);
        edName2 = feld("edName2", "Name &2:", 50);
        edName3 = feld("edName3", "Name &3:", 50);
        edStrasse = feld("edStrasse", "&Strasse:", 50);
        edPlz = feld("edPlz", "&Plz:", 8);
        edOrt = feld("edOrt", "&Ort:", 35);
        pcSeiten->addTab(seite, QStringLiteral("Adressen"));
    }
    {
        auto* seite = new QWidget;
        seite->setObjectName(QStringLiteral("tsZahlungsbedingungen"));
        auto* f = new QFormLayout(seite);
        edValuta = new TMkDateEdit(seite);
        edValuta->setObjectName(QStringLiteral("edValuta"));
        // Left empty, the value date follows the document date at saving.
        edValuta->SetEmptyDate(true);
        f->addRow(QStringLiteral("Valuta:"), edValuta);
        edNettoTage = zahlFeld(seite, "edNettoTage", 0, 50);
        edNettoTage->setMaxLength(2);
        f->addRow(QStringLiteral("Nettotage:"), edNettoTage);
        edSkontoTage = zahlFeld(seite, "edSkontoTage", 0, 50);
        edSkontoTage->setMaxLength(2);
        f->addRow(QStringLiteral("Skontotage:"), edSkontoTage);
        edSkontoProzent = zahlFeld(seite, "edSkontoProzent", 2, 70);
        f->addRow(QStringLiteral("%"), edSkontoProzent);
        pcSeiten->addTab(seite, QStringLiteral("Zahlungsbedingungen"));
        // Leaving any of the three fields stores all three, as one shared handler serves them.
        for (TMkNumericEdit* e : {edNettoTage, edSkontoTage, edSkontoProzent})
            connect(e, &QLineEdit::editingFinished, this, [this] {
                if (fRefresh > 0)
                    return;
                TEAOPHeader& r = fDoc->GetRec();
                r.fNettoTage = int32_t(edNettoTage->GetAsLongint());
                r.fSkontoTage = int32_t(edSkontoTage->GetAsLongint());
                r.fSkontoProzent = edSkontoProzent->GetAsCurrency();
            });
        connect(edValuta, &QLineEdit::editingFinished, this, [this] {
            if (fRefresh == 0)
                fDoc->GetRec().SValuta(edValuta->GetAsDateTime());
        });
    }
    {
        auto* seite = new QWidget;
        seite->setObjectName(QStringLiteral("tsZusatzdaten"));
        auto* f = new QFormLayout(seite);
        edBestellnummer = textFeld(seite, "edBestellnummer", 50);
        f->addRow(QStringLiteral("Bestellnummer:"), edBestellnummer);
        edBuchungstext1 = textFeld(seite, "edBuchungstext1", 200);
        f->addRow(QStringLiteral("Buchungstext:"), edBuchungstext1);
        edBuchungstext2 = textFeld(seite, "edBuchungstext2", 200);
        f->addRow(QString(), edBuchungstext2);
        edLeistungsdatum = new TMkDateEdit(seite);
        edLeistungsdatum->setObjectName(QStringLiteral("edLeistungsdatum"));
        edLeistungsdatum->SetEmptyDate(true);
        f->addRow(QStringLiteral("Leistungsdatum:"), edLeistungsdatum);
        pcSeiten->addTab(seite, QStringLiteral("Zusatzdaten"));
        for (TMkEdit* e : {edBestellnummer, edBuchungstext1, edBuchungstext2})
            connect(e, &QLineEdit::editingFinished, this, [this] {
                if (fRefresh > 0)
                    return;
                TEAOPHeader& r = fDoc->GetRec();
                r.SBestellnummer(edBestellnummer->text());
                r.SBuchungstext_1(edBuchungstext1->text());
                r.SBuchungstext_2(edBuchungstext2->text());
            });
        connect(edLeistungsdatum, &QLineEdit::editingFinished, this, [this] {
            if (fRefresh == 0)
                fDoc->GetRec().SLeistungsdatum(edLeistungsdatum->GetAsDateTime());
        });
    }

    // The columns above the line stack.
    {
        auto* w = new QWidget(pnClient);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(4, 0, 4, 0);
        lbSpalteArtikel = new QLabel(QStringLiteral("Artikel"), w);
        lbSpalteArtikel->setObjectName(QStringLiteral("lbSpalteArtikel"));
        h->addWidget(new QLabel(QStringLiteral("Pos."), w));
        h->addWidget(lbSpalteArtikel);
        for (const char* c : {"Bezeichnung", "Menge", "Netto", "Mwst", "Gesamt", "Rabatt", "Edit"})
            h->addWidget(new QLabel(QString::fromLatin1(c), w), qstrcmp(c, "Bezeichnung") == 0 ? 1 : 0);
        v->addWidget(w);
    }
    sbZeilen = new QScrollArea(pnClient);
    sbZeilen->setObjectName(QStringLiteral("sbZeilen"));
    sbZeilen->setWidgetResizable(true);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("pnZeilen"));
    fZeilenLayout = new QVBoxLayout(box);
    fZeilenLayout->setContentsMargins(0, 0, 0, 0);
    fZeilenLayout->setSpacing(0);
    // The stretch at the end keeps a few rows at the top of the area instead of spreading them
    // over its height.
    fZeilenLayout->addStretch(1);
    sbZeilen->setWidget(box);
    v->addWidget(sbZeilen, 1);
    {
        auto* w = new QWidget(pnClient);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        nbEinleitung = new QPushButton(QStringLiteral("Einleitung"), w);
        nbEinleitung->setObjectName(QStringLiteral("nbEinleitung"));
        nbNeueZeile = new QPushButton(QStringLiteral("Neue Zeile"), w);
        nbNeueZeile->setObjectName(QStringLiteral("nbNeueZeile"));
        nbSchluss = new QPushButton(QStringLiteral("Schluss"), w);
        nbSchluss->setObjectName(QStringLiteral("nbSchluss"));
        nbDruckvorschau = new QPushButton(QStringLiteral("Druckvorschau"), w);
        nbDruckvorschau->setObjectName(QStringLiteral("nbDruckvorschau"));
        for (QPushButton* b : {nbEinleitung, nbNeueZeile, nbSchluss, nbDruckvorschau}) {
            // Inside a dialog Qt makes push buttons auto-default, and Enter in a field could then
            // press one of these.
            b->setAutoDefault(false);
            h->addWidget(b);
        }
        h->addStretch(1);
        lbArt = new QLabel(w);
        lbArt->setObjectName(QStringLiteral("lbArt"));
        lbArt->setStyleSheet(QStringLiteral("color: purple; font-size: 18pt; font-weight: bold;"));
        h->addWidget(lbArt);
        v->addWidget(w);
        ConnectGuarded(nbNeueZeile, &QPushButton::clicked, [this] { NeueZeile(tzNein); });
        // Added or found, then its text is opened.
        ConnectGuarded(nbEinleitung, &QPushButton::clicked, [this] {
            if (TRechnungsZeile* z = NeueZeile(tzEinleitung))
                z->ZusatztextBearbeiten();
        });
        ConnectGuarded(nbSchluss, &QPushButton::clicked, [this] {
            if (TRechnungsZeile* z = NeueZeile(tzSchluss))
                z->ZusatztextBearbeiten();
        });
        ConnectGuarded(nbDruckvorschau, &QPushButton::clicked, [this] { Druckvorschau(); });
    }
    pnSummen = new QWidget(pnClient);
    pnSummen->setObjectName(QStringLiteral("pnSummen"));
    // The layout is attached to pnSummen here, and summenAufbauen later casts the panel's layout
    // to this very type.
    new QGridLayout(pnSummen);
    v->addWidget(pnSummen);
    {
        auto* w = new QWidget(pnClient);
        auto* g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        auto* rabattZeile = new QWidget(w);
        auto* rh = new QHBoxLayout(rabattZeile);
        rh->setContentsMargins(0, 0, 0, 0);
        edRabatt = zahlFeld(rabattZeile, "edRabatt", 2, 70);
        edRabatt->setMaxLength(5);
        rh->addWidget(edRabatt);
        rh->addWidget(new QLabel(QStringLiteral("%"), rabattZeile));
        g->addWidget(new QLabel(QStringLiteral("Rabatt:"), w), 0, 0);
        g->addWidget(rabattZeile, 0, 1);
        edWarenwert = zahlFeld(w, "edWarenwert", 2, 120, true);
        edRechnungsrabatt = zahlFeld(w, "edRechnungsrabatt", 2, 120, true);
        edSummeAusgleich = zahlFeld(w, "edSummeAusgleich", 2, 120, true);
        edOffen = zahlFeld(w, "edOffen", 2, 120, true);
        g->addWidget(new QLabel(QStringLiteral("Warenwert:"), w), 1, 0);
        g->addWidget(edWarenwert, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Rechnungsrabatt:"), w), 1, 2);
        g->addWidget(edRechnungsrabatt, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Summe Ausgleich:"), w), 2, 0);
        g->addWidget(edSummeAusgleich, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Offener Betrag:"), w), 2, 2);
        g->addWidget(edOffen, 2, 3);
        v->addWidget(w);
        connect(edRabatt, &QLineEdit::textEdited, this, [this] { rabattGeaendert(); });
    }

    fKs = std::make_unique<TKontoselector>();
    fKs->SetedKonto(edKonto);
    fKs->SetedKontoBez(edKontoName);
    fKs->onKontoChanged = [this](TKontoselector*) { TApplication::Instance().Guard(this, [this] { kontoGewaehlt(); }); };
    // Has to follow the creation of the selector, the check box and the column label, since it
    // sets all three.
    SetKontoart(kaKundenkonto);
    // An unsuitable document type makes the handler throw. Guard keeps the exception from
    // travelling through Qt's signal code.
    connect(edBelegart, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { belegartVerlassen(); }); });
    connect(edDatum, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { datumVerlassen(); }); });
    connect(edNummer, &QLineEdit::editingFinished, this, [this] { nummerVerlassen(); });
    for (QLineEdit* e : std::initializer_list<QLineEdit*> {edDatum, edNummer, edBelegart, edKonto})
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    // Uses clicked and not toggled, because RefreshAll sets the box by code and that must not
    // count as a decision by the user.
    connect(cbNeuerKunde, &QCheckBox::clicked, this, [this] { neuerKundeGeklickt(); });
    connect(nbAendern, &QToolButton::clicked, this, [this] {
        // The focus first moves to OK so that the field being left stores its content. RefreshAll
        // then opens or closes the address fields according to the button, and only after that can
        // the focus go to the name, or back to the account.
        nbOk->setFocus(Qt::OtherFocusReason);
        RefreshAll(false);
        (nbAendern->isChecked() ? static_cast<QWidget*>(edName1) : edKonto)->setFocus(Qt::OtherFocusReason);
    });
    ConnectGuarded(nbZuruecksetzen, &QToolButton::clicked, [this] { zuruecksetzen(); });
    activeControls->activeAtNew = edKonto;
    activeControls->activeAtChange = edKonto;
    resize(980, 720);
}

TfmEAOPHeaderD::~TfmEAOPHeaderD()
{
    sperreFreigeben();
    // The rows refer to the document's lines: they go first.
    for (TRechnungsZeile* z : fZeilen)
        delete z;
    fZeilen.clear();
}

TEAOPHeaderEx* TfmEAOPHeaderD::EAOPHeaderEx() { return fDoc.get(); }

// Switches the form between customer and vendor documents: the accounts offered, the caption for a
// new account and the heading of the first column. The rows choose by the kind in the document
// header, which neuInitialisieren fills from fKontoart.
void TfmEAOPHeaderD::SetKontoart(TKontoart art)
{
    fKontoart = art;
    fKs->SetModus(art == kaLieferantenkonto ? kmLieferantenkonto : kmKundenkonto);
    cbNeuerKunde->setText(art == kaLieferantenkonto ? QStringLiteral("&Neuen Lieferanten anlegen") : QStringLiteral("&Neuen Kunden anlegen"));
    lbSpalteArtikel->setText(art == kaLieferantenkonto ? QStringLiteral("Warengruppe") : QStringLiteral("Artikel"));
}

QWidget* TfmEAOPHeaderD::zeilenBox() const { return sbZeilen->widget(); }

// Decides whether a document type may be used here. Templates use the types of invoices, offers
// have their own, types that settle an open item are refused, and vendor documents need a type
// with goods groups. neuInitialisieren takes the first match as default, belegartVerlassen checks
// what was typed.
bool TfmEAOPHeaderD::belegartPasst(const TBaseBelegart& b) const
{
    if (b.LOP_Bearbeitung_Nr() == opAusgleich || b.fGeloescht)
        return false;
    if (fKontoart == kaLieferantenkonto && !b.fMit_Warengruppe)
        return false;
    const TFakturierungArt art = fArt == faVorlage ? faRechnung : fArt;
    return b.LFakturierungArt_Nr() == art;
}

// Gives back the record lock, if one is held. fGesperrteID is 0 without a lock, so repeated calls
// from Load, FormClose and the destructor do no harm. Exceptions stay inside, as one leaving the
// destructor would end the program.
void TfmEAOPHeaderD::sperreFreigeben()
{
    if (fGesperrteID == 0)
        return;
    try {
        GlbTaetigkeitsMgr().StdEntsperren(false, taBuchenDruck, nullptr, fGesperrteID);
    } catch (...) {
        // The lock goes with the process at the latest.
    }
    fGesperrteID = 0;
}

// Locks one record for editing and releases the previous one first, so the form holds at most one
// lock. An id of 0, a record not yet saved, succeeds without a lock. If somebody else holds it,
// the result is false and fSperrText names the user, which Load shows as the reason.
bool TfmEAOPHeaderD::sperren(int32_t id)
{
    sperreFreigeben();
    fSperrText.clear();
    if (id == 0)
        return true;
    QString text;
    if (!GlbTaetigkeitsMgr().StdPruefenNoExc(false, taBuchenDruck, nullptr, id, QString(), text, false)) {
        fSperrText = QStringLiteral("Folgender Benutzer bearbeitet den Datensatz: ") + text;
        return false;
    }
    const QString wer = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename().trimmed() : QString();
    GlbTaetigkeitsMgr().StdSperren(false, taBuchenDruck, nullptr, id, wer);
    fGesperrteID = id;
    return true;
}

// Tells whether closing or loading another document would lose something. A locked document cannot
// have changes. Otherwise either the flag set by the entry fields or a difference reported by the
// document is enough.
bool TfmEAOPHeaderD::UngespeicherteAenderungen()
{
    if (fAllesGesperrt)
        return false;
    // A new document without an account whose lines are all empty has nothing to lose.
    if (fDoc->GetMode() == remNew && fDoc->GetRec().fKonto_ID == 0 && !fDoc->GetNeuenKundenAnlegen()) {
        bool alleLeer = true;
        for (TRechnungsZeile* z : fZeilen) {
            const TEAOPBewegung& r = z->Zeile()->GetRec();
            // A text-like line counts as content even without an article, so a new document with
            // just an introduction is asked about.
            if (r.LTextZeile_Nr() != tzNein || r.fArtikel_ID != 0 || r.fWarengruppe_ID != 0 || r.fHauptkonto_ID != 0)
                alleLeer = false;
        }
        return !alleLeer;
    }
    return fDirtyData || fDoc->GetChangeStateSimple();
}

// Brings the form to the state of fMode: a new document, an existing one for editing, or a copy of
// an existing one for dmModel. If a document is still open with unsaved changes, the user may save
// it first; an exception from that save stops the loading.
void TfmEAOPHeaderD::Load()
{
    if (!fZeilen.empty() || fDoc->GetMode() != remNone) {
        if (!fAllesGesperrt && fKeinSchliessenFragen == 0 && UngespeicherteAenderungen()
            && VtlMessageDlg(QStringLiteral("Sollen die Änderungen der aktuellen Rechnung gespeichert werden?"), mtConfirmation, mbYesNo, 0) == mrYes)
            DoSave();
    }
    // The rows point to lines of the old document and have to go before it is replaced below.
    for (TRechnungsZeile* z : fZeilen)
        delete z;
    fZeilen.clear();
    fAllesGesperrt = false;
    pcSeiten->setCurrentIndex(0);
    fDoc = std::make_unique<TEAOPHeaderEx>();
    fDoc->SetIgnoreAutoZahlungsJournalHeader(false);
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    if (!neu) {
        TEAOPHeader h;
        h.GetPB()->SetStatusFilter({4});
        // The record is found through the key the form was given, or the one DoSave left after the
        // last save. If it has been deleted meanwhile, the exception ends the loading.
        h.GetPB()->SetKeyNo(int8_t(keyNo));
        h.GetPB()->keyBuffer() = keyBuffer;
        h.GetPB()->Curr();
        if (h.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Die Rechnung existiert nicht mehr."));
        fDoc->Load(h, true);
        TEAOPHeader& r = fDoc->GetRec();
        // A copy is a new document, so no lock on the source is kept. The kind is set before
        // PrepareModel, and turning it into a credit note comes last, when the copy is complete.
        if (fMode == dmModel) {
            sperreFreigeben();
            r.SArt_Nr(fArt);
            fDoc->PrepareModel();
            if (KopieAlsGutschrift)
                fDoc->ConvertToGutschrift();
        } else {
            bool journalVerarbeitet = false;
            if (r.fJouHead_ID != 0) {
                TBaseJournalHeader jh;
                jh.GetPB()->SetStatusFilter({4, 9});
                jh.SetKeyID(r.fJouHead_ID);
                jh.GetPB()->Curr();
                journalVerarbeitet = jh.GetPB()->status() == 0 && jh.fVerarbeitet;
            }
            // An invoice already sent out stays as the customer got it: a credit note corrects it.
            const bool ausgegeben = r.LArt_Nr() == faRechnung && r.LAusgabestatus_Nr() != vbasNichtAusgegeben;
            // One of these reasons is enough to make the document read-only. The lock is requested
            // only if none applies, so merely viewing a processed invoice blocks nobody else.
            fAllesGesperrt = !r.fAenderbar || r.fVerarbeitet || journalVerarbeitet || ausgegeben;
            if (!fAllesGesperrt && !sperren(r.fID))
                fAllesGesperrt = true;
            if (fAllesGesperrt) {
                // The order gives the most specific reason first: another user, then an invoice
                // already issued, then the general case.
                const QString grund = !fSperrText.isEmpty() ? fSperrText
                    : ausgegeben ? QStringLiteral("Die Rechnung wurde bereits ausgegeben und kann nur noch durch eine Gutschrift korrigiert werden.")
                                 : QStringLiteral("Die Rechnung kann nicht geändert werden, weil sie verarbeitet ist oder weil bereits Zahlungen existieren.");
                // Queued so that loading finishes before the message box opens its own event loop;
                // if the form is not visible by then, no message appears.
                QTimer::singleShot(0, this, [this, grund] {
                    if (isVisible())
                        VtlMessageDlg(grund, mtInformation, MsgBtn(mbOK), 0);
                });
            }
        }
    } else {
        sperreFreigeben();
        fDoc->New();
        neuInitialisieren();
    }
    // The snapshot is the state to which ReRead returns, so it is taken when the document is fully
    // initialised. The empty first line of a new document is added afterwards and is not part of
    // it.
    fDoc->MakeSnapshot(0);
    RefreshAll(false);
    if (neu)
        NeueZeile(tzNein);
    // NeueZeile has just set the flag, so it is cleared at the very end; an untouched document
    // counts as unchanged.
    fDirtyData = false;
}

// Fills the header of a new document: number, kinds, country, document type and dates. The kinds
// must be known before the document type is searched, and each value is set before the document is
// told that it changed.
void TfmEAOPHeaderD::neuInitialisieren()
{
    TEAOPHeader& r = fDoc->GetRec();
    // Customer documents and all templates start with automatic numbering. Other documents of a
    // vendor start without a number.
    r.SNummer(fKontoart == kaKundenkonto || fArt == faVorlage ? kAuto : QString());
    r.SKontoart_Nr(fKontoart);
    if (firmenStamm)
        r.fR_Nation_ID = r.fL_Nation_ID = firmenStamm->fInlandNation_ID;
    r.SArt_Nr(fArt);
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseBelegart::MakeKeyMatchcode(k, key, QString());
    b.GetPB()->SetKeyNo(k);
    b.GetPB()->keyBuffer() = key;
    // The types are read in matchcode order and the first suitable one becomes the default. If
    // none fits, the document starts without a type.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (belegartPasst(b)) {
            r.fBelegart_ID = b.fID;
            fDoc->BelegartChanged();
            break;
        }
    r.SDatum(TDateTime::Today());
    r.SValuta(TDateTime::Today());
    fDoc->BelegdatumChanged();
}

void TfmEAOPHeaderD::DoLoad()
{
    TFormCustomDetail::DoLoad();
    if (edKonto->isEnabled() && isVisible())
        edKonto->setFocus(Qt::OtherFocusReason);
}

// Discards the edits by going back to the snapshot. With the rows deleted, RefreshAll finds an
// empty list and builds them anew from the restored lines.
void TfmEAOPHeaderD::ReRead()
{
    fDoc->RestoreSnapshot(0);
    for (TRechnungsZeile* z : fZeilen)
        delete z;
    fZeilen.clear();
    RefreshAll(false);
}

// Derives the window title from fTitel. It is first brought back to "Rechnung" and then renamed
// for the kind at hand, so the result is right whichever of the three words it started with.
void TfmEAOPHeaderD::beschriftung()
{
    QString titel = fTitel;
    titel.replace(QStringLiteral("Vorlage"), QStringLiteral("Rechnung")).replace(QStringLiteral("Angebot"), QStringLiteral("Rechnung"));
    if (fArt == faVorlage)
        titel.replace(QStringLiteral("Rechnung"), QStringLiteral("Vorlage"));
    else if (fArt == faAngebot)
        titel.replace(QStringLiteral("Rechnung"), QStringLiteral("Angebot"));
    setWindowTitle(titel);
    lbArt->setText(fArt == faVorlage ? QStringLiteral("Vorlage") : fArt == faAngebot ? QStringLiteral("Angebot") : QString());
    lbArt->setVisible(fArt != faRechnung);
}

// Brings the screen in line with the document. With nurBetraege the head fields and texts are
// skipped; with nurZeile the rows are limited to that line and the subtotals. Called with neither,
// it renews everything, including which controls are enabled.
void TfmEAOPHeaderD::RefreshAll(bool nurBetraege, TEAOPBewegungEx* nurZeile)
{
    ++fRefresh;
    // Lowers the counter on each way out, exceptions included. If it stayed raised, the handlers
    // would ignore all further input.
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {fRefresh};
    TEAOPHeader& r = fDoc->GetRec();
    QWidget* gesperrt = QApplication::focusWidget();
    if (!nurBetraege) {
        BeginSnapshot();
        try {
            beschriftung();
            cbNeuerKunde->setChecked(fDoc->GetNeuenKundenAnlegen());
            lbAutoKonto->setText(fDoc->GetNeuenKundenAnlegen() ? QStringLiteral("autom. Ktonr") : QString());
            TKonto* konto = fDoc->CachedKonto(r.fKonto_ID, false);
            // The selector is set only if it holds a different account than the document.
            if ((fKs->Konto() ? fKs->Konto()->fID : 0) != r.fKonto_ID)
                fKs->SetKonto(konto);
            TBelegart* b = fDoc->GetBelegart();
            setzeText(edBelegart, b ? b->LBezeichnung().trimmed() : QString());
            lbBelegart->setText(b ? b->LBeschreibung().trimmed() : QString());
            setzeZahl(edRabatt, Currency(r.fRabatt), gesperrt);
            setzeDatum(edDatum, r.LDatum());
            setzeDatum(edValuta, r.LValuta());
            setzeDatum(edLeistungsdatum, r.LLeistungsdatum());
            setzeText(edNummer, r.LNummer().trimmed());
            edNettoTage->setText(ohneNull(r.fNettoTage));
            edSkontoTage->setText(ohneNull(r.fSkontoTage));
            setzeZahl(edSkontoProzent, Currency(r.fSkontoProzent));
            setzeText(edName1, r.LR_Name_1().trimmed());
            setzeText(edName2, r.LR_Name_2().trimmed());
            setzeText(edName3, r.LR_Name_3().trimmed());
            setzeText(edStrasse, r.LR_Strasse().trimmed());
            setzeText(edPlz, r.LR_Plz().trimmed());
            setzeText(edOrt, r.LR_Ort().trimmed());
            setzeText(edBestellnummer, r.LBestellnummer().trimmed());
            setzeText(edBuchungstext1, r.LBuchungstext_1().trimmed());
            setzeText(edBuchungstext2, r.LBuchungstext_2().trimmed());
            // With automatic numbering the number to be expected is shown in brackets beside the
            // field. For a customer still to be created, the account field says "autom." instead
            // of a number.
            if (r.LNummer() == kAuto) {
                lbNaechsteNummer->setText(QStringLiteral("(") + GetNextOPNummer(r, false) + QStringLiteral(")"));
                if (fDoc->GetNeuenKundenAnlegen()) {
                    edKonto->setText(QStringLiteral("autom."));
                    edKontoName->clear();
                }
            } else {
                lbNaechsteNummer->clear();
            }
            EndSnapshot();
        } catch (...) {
            AbortSnapshot();
            throw;
        }
    }
    // Subtotals follow every keystroke above them; without any the one line is enough.
    const bool zwischensummen = std::any_of(fZeilen.begin(), fZeilen.end(), [](TRechnungsZeile* z) {
        return z->Zeile()->GetRec().LTextZeile_Nr() == tzZwischensumme;
    });
    if (!nurZeile || zwischensummen)
        fDoc->UpdateSummen();
    // New rows fill themselves in their constructor, so building them makes a separate refresh
    // unnecessary.
    if (fZeilen.empty())
        zeilenAufbauen();
    else
        for (TRechnungsZeile* z : fZeilen)
            if (!nurZeile || z->Zeile() == nurZeile || z->Zeile()->GetRec().LTextZeile_Nr() == tzZwischensumme)
                z->Refresh(nurBetraege);
    summenAufbauen();
    setzeZahl(edWarenwert, fDoc->GetRechnungssumme_Warenwert());
    setzeZahl(edRechnungsrabatt, fDoc->GetRechnungssumme_Rabatt());
    setzeZahl(edSummeAusgleich, fDoc->GetAusgleichssumme());
    setzeZahl(edOffen, fDoc->GetGesamtsumme());
    // A keystroke on one line's amounts changes nothing that is enabled or locked; enabling every
    // row anew would repaint them all on each key.
    if (!nurZeile)
        freigeben();
}

// Replaces all rows by new ones, one for each living line of kind oaRechnung; deleted lines and
// other kinds get none. Every TRechnungsZeile pointer held before this call is invalid afterwards.
// Callers remember the line of the document instead and look up its new row.
void TfmEAOPHeaderD::zeilenAufbauen()
{
    for (TRechnungsZeile* z : fZeilen)
        delete z;
    fZeilen.clear();
    for (TEAOPBewegungEx* b : fDoc->GetEAOPBewegungen()) {
        if (!b->IsAlive() || b->GetRec().LEAOPBewegungArt_Nr() != oaRechnung)
            continue;
        auto* z = new TRechnungsZeile(this, b, zeilenBox());
        fZeilen.push_back(z);
    }
    zeilenLayout();
}

// Puts the rows into the layout and sets the tab order. Emptying the layout removes only its
// items, the stretch included, not the widgets, so the stretch is added again at the end.
void TfmEAOPHeaderD::zeilenLayout()
{
    while (fZeilenLayout->count() > 0)
        delete fZeilenLayout->takeAt(0);
    // The tab chain starts behind the button for the closing text and runs through the rows from
    // top to bottom. A text-like row takes the focus itself and comes before its own children;
    // children that refuse the focus are passed over.
    QWidget* vorige = nbSchluss;
    for (TRechnungsZeile* z : fZeilen) {
        fZeilenLayout->addWidget(z);
        z->show();
        if (z->focusPolicy() & Qt::TabFocus) {
            QWidget::setTabOrder(vorige, z);
            vorige = z;
        }
        for (QWidget* w : z->findChildren<QWidget*>())
            if (w->focusPolicy() & Qt::TabFocus) {
                QWidget::setTabOrder(vorige, w);
                vorige = w;
            }
    }
    fZeilenLayout->addStretch(1);
}

void TfmEAOPHeaderD::summenAufbauen()
{
    auto* g = static_cast<QGridLayout*>(pnSummen->layout());
    // The number of VAT rates can change with each edit, so labels and fields are thrown away and
    // created anew. A layout item does not own its widget, hence the two deletes.
    while (QLayoutItem* it = g->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    // One row per rate, ascending; the total last.
    std::vector<TEAOPHeaderExSumme> summen = fDoc->GetSummenList();
    std::sort(summen.begin(), summen.end(), [](const auto& a, const auto& b) { return a.MwstProzent < b.MwstProzent; });
    int zeile = 0;
    // Adds one row of label, net, VAT and gross. The fields are named after the label, as in
    // "lbGesamtsummeNetto", so each can be found by its object name.
    const auto reihe = [&](const QString& text, Currency netto, Currency mwst, Currency brutto, const QString& name) {
        auto* l = new QLabel(text, pnSummen);
        l->setObjectName(name);
        g->addWidget(l, zeile, 0);
        int spalte = 1;
        for (auto [wert, feld] : {std::pair {netto, "Netto"}, std::pair {mwst, "Mwst"}, std::pair {brutto, "Brutto"}}) {
            auto* e = zahlFeld(pnSummen, (name + QLatin1String(feld)).toLatin1().constData(), 2, 130, true);
            e->SetAsCurrency(wert);
            g->addWidget(e, zeile, spalte++);
        }
        ++zeile;
    };
    for (const TEAOPHeaderExSumme& s : summen)
        reihe(s.MwstProzent.ToString(2) + QStringLiteral(" %"), s.Netto, s.Mwst, s.Brutto(),
              QStringLiteral("lbSumme") + QString::number(s.MwstProzent.Raw() / 100));
    reihe(QStringLiteral("Gesamtsumme:"), fDoc->GetRechnungssumme_Netto(), fDoc->GetRechnungssumme_Mwst(), fDoc->GetRechnungssumme_Brutto(),
          QStringLiteral("lbGesamtsumme"));
}

// Decides what can be edited, from the lock on the document and the two switches for a new
// customer and a changed address. It runs after each full refresh and whenever an address field
// has been stored.
void TfmEAOPHeaderD::freigeben()
{
    const bool an = !fAllesGesperrt;
    const bool neuKonto = cbNeuerKunde->isChecked();
    edKonto->setEnabled(an && !neuKonto);
    for (QWidget* w : std::initializer_list<QWidget*> {edDatum, edBelegart, edNummer, edRabatt, edValuta, edLeistungsdatum, edNettoTage,
                                                       edSkontoTage, edSkontoProzent, edBestellnummer, edBuchungstext1, edBuchungstext2,
                                                       nbNeueZeile, nbEinleitung, nbSchluss})
        w->setEnabled(an);
    // Address fields open only for a new customer or after pressing "ändern". Otherwise they stay
    // enabled but read-only and take the focus by click alone, so their text can be selected and
    // copied while Tab skips them.
    const bool adresse = an && (nbAendern->isChecked() || neuKonto);
    for (TMkEdit* e : {edName1, edName2, edName3, edStrasse, edPlz, edOrt}) {
        e->setEnabled(an);
        e->setReadOnly(!adresse);
        e->setFocusPolicy(adresse ? Qt::StrongFocus : Qt::ClickFocus);
    }
    // The two switches exclude each other: while one is on, the other is disabled.
    cbNeuerKunde->setEnabled(an && !nbAendern->isChecked());
    nbAendern->setEnabled(an && !neuKonto);
    // "zurücksetzen" only where the address differs from the account's.
    bool anders = false;
    if (TKonto* k = fKs->Konto()) {
        const TEAOPHeader& r = fDoc->GetRec();
        // A throwaway document receives the address from the account in the same way as the real
        // one would, and the results are compared. The document being edited is not touched.
        TEAOPHeaderEx probe;
        probe.New();
        probe.GetRec().fKonto_ID = k->fID;
        probe.GetRec().SKontoart_Nr(r.LKontoart_Nr());
        probe.TransferKundendaten();
        const TEAOPHeader& p = probe.GetRec();
        anders = p.LR_Name_1() != r.LR_Name_1() || p.LR_Name_2() != r.LR_Name_2() || p.LR_Name_3() != r.LR_Name_3()
                 || p.LR_Strasse() != r.LR_Strasse() || p.LR_Plz() != r.LR_Plz() || p.LR_Ort() != r.LR_Ort();
    }
    nbZuruecksetzen->setEnabled(an && anders);
    // OK stays available on a locked document, where DoOk merely closes the form.
    nbOk->setEnabled(true);
    for (TRechnungsZeile* z : fZeilen)
        z->Freigeben(an);
}

// Adds a line of the given kind at the end of the document, in front of the closing text, and
// returns its new row. Introduction and closing text exist at most once: if there is one already,
// its row gets the focus and is returned. The rows are rebuilt on the way, so row pointers held by
// the caller become invalid.
TRechnungsZeile* TfmEAOPHeaderD::NeueZeile(TOPTextZeile art)
{
    if (art == tzEinleitung && fDoc->GetEinleitungstext() && !fZeilen.empty()) {
        fZeilen.front()->setFocus();
        return fZeilen.front();
    }
    if (art == tzSchluss && fDoc->GetSchlusstext() && !fZeilen.empty()) {
        fZeilen.back()->setFocus();
        return fZeilen.back();
    }
    TEAOPBewegungEx& b = fDoc->AddBewegung();
    b.New();
    TEAOPBewegung& r = b.GetRec();
    r.SEAOPBewegungArt_Nr(oaRechnung);
    // The kind is set before the rows are built, because a row chooses its widgets by it.
    r.STextZeile_Nr(art);
    r.fPosIndex = fDoc->NextPosIndex(0);
    r.fMenge = Currency(1);
    r.fPreisPro = Currency(1);
    r.SBelegdatum(fDoc->GetRec().LDatum());
    // Position 0 puts the introduction in front of all other lines when the document is sorted
    // below.
    if (art == tzEinleitung) {
        r.fPosIndex = 0;
    } else if (TEAOPBewegungEx* schluss = fDoc->GetSchlusstext(); schluss && schluss != &b && art != tzSchluss) {
        // The closing text stays last.
        r.fPosIndex = schluss->GetRec().fPosIndex;
        schluss->GetRec().fPosIndex = fDoc->NextPosIndex(0);
    }
    // Sorting follows the indexes just assigned, the printed numbers follow the sorted order, and
    // the rows are built from the result, so these steps cannot change places.
    fDoc->ReSort();
    fDoc->ReNummerieren();
    SetDirtyData(true);
    zeilenAufbauen();
    RefreshAll(false);
    for (TRechnungsZeile* z : fZeilen)
        if (z->Zeile() == &b) {
            if (z->edArtikel && isVisible())
                z->edArtikel->setFocus(Qt::OtherFocusReason);
            return z;
        }
    return nullptr;
}

// Inserts a line next to a row by adding it with NeueZeile and then moving it to its place. Does
// nothing if the row is no longer shown, the document is locked or an insertion is still running.
void TfmEAOPHeaderD::ZeileEinfuegen(TRechnungsZeile* bei, TOPTextZeile art, bool seitenwechsel)
{
    const auto it = std::find(fZeilen.begin(), fZeilen.end(), bei);
    if (it == fZeilen.end() || fAllesGesperrt || fEinfuegen > 0)
        return;
    ++fEinfuegen;
    // The place is below the given row, or above it if that is the closing text. From index 2 the
    // target is 3; from a closing text at index 4 it is 4, which pushes the closing text to 5.
    const int ziel = int(it - fZeilen.begin()) + (bei->Zeile()->GetRec().LTextZeile_Nr() == tzSchluss ? 0 : 1);
    // Painting is off while the rows are rebuilt several times, which would flicker. Both the
    // normal and the exception path have to switch it on again and lower the counter.
    setUpdatesEnabled(false);
    TEAOPBewegungEx* b = nullptr;
    try {
        if (TRechnungsZeile* neu = NeueZeile(art)) {
            b = neu->Zeile();
            if (seitenwechsel) {
                // The page break is the marker text of RechnungDruck, stored as the line's own
                // text.
                b->GetRec().SZusatzText(AnsiToStr(PlainToRTF(QString::fromLatin1(RechnungDruck::kSeitenwechsel) + QStringLiteral("\r\n"))));
                b->GetRec().fZusatztextAusStamm = false;
                neu->Refresh(false);
            }
            // Moving rebuilds the rows, so neu may point to a deleted widget from here on. The
            // line in b remains and leads to the new row below.
            ZeileVerschieben(neu, ziel);
        }
    } catch (...) {
        setUpdatesEnabled(true);
        --fEinfuegen;
        throw;
    }
    setUpdatesEnabled(true);
    --fEinfuegen;
    TRechnungsZeile* neu = nullptr;
    for (TRechnungsZeile* z : fZeilen)
        if (z->Zeile() == b)
            neu = z;
    if (!neu)
        return;
    // Text lines and subtotals go straight to the text editor. A page break already has its
    // content and, like an article line, only gets the focus.
    if (art != tzNein && !seitenwechsel)
        neu->ZusatztextBearbeiten();
    else if (neu->edArtikel)
        neu->edArtikel->setFocus(Qt::OtherFocusReason);
    else
        neu->setFocus(Qt::OtherFocusReason);
}

// Deletes the line behind the row at this index. An index outside the rows is ignored, which also
// covers a row that vanished between the click and this queued call.
void TfmEAOPHeaderD::ZeileLoeschen(int index)
{
    if (index < 0 || index >= int(fZeilen.size()) || fAllesGesperrt)
        return;
    TEAOPBewegungEx* b = fZeilen[size_t(index)]->Zeile();
    setUpdatesEnabled(false);
    // The deleted line is no longer alive, and zeilenAufbauen leaves out such lines.
    b->Delete();
    fDoc->ReNummerieren();
    zeilenAufbauen();
    SetDirtyData(true);
    ZeileGeaendert(nullptr, false);
    setUpdatesEnabled(true);
    if (!fZeilen.empty()) {
        // The focus goes to the row that moved up into the gap, or to the new last one: after
        // deleting index 3 of four rows, that is index 2.
        TRechnungsZeile* z = fZeilen[size_t(std::min(index, int(fZeilen.size()) - 1))];
        if (z->edArtikel)
            z->edArtikel->setFocus(Qt::OtherFocusReason);
    }
}

// Moves a line to another index among the rows shown. A target outside the list is limited to its
// ends, and a move that would change nothing returns before the document is marked as changed.
void TfmEAOPHeaderD::ZeileVerschieben(TRechnungsZeile* zeile, int nach)
{
    const auto it = std::find(fZeilen.begin(), fZeilen.end(), zeile);
    if (it == fZeilen.end() || fAllesGesperrt)
        return;
    const int von = int(it - fZeilen.begin());
    const int letzte = int(fZeilen.size()) - 1;
    const TOPTextZeile art = zeile->Zeile()->GetRec().LTextZeile_Nr();
    nach = std::clamp(nach, 0, letzte);
    // Introduction first and closing text last, whatever moves.
    if (nach == 0 && art != tzEinleitung && fZeilen.front()->Zeile()->GetRec().LTextZeile_Nr() == tzEinleitung)
        nach = 1;
    if (nach == letzte && art != tzSchluss && fZeilen.back()->Zeile()->GetRec().LTextZeile_Nr() == tzSchluss)
        --nach;
    if (nach < 0 || nach == von)
        return;
    TEAOPBewegungEx* b = zeile->Zeile();
    // The line moves one place at a time, upwards with true and downwards with false. From index 1
    // to 4 that makes three steps down.
    for (int i = von; i != nach; i += nach > von ? 1 : -1)
        b->Move(nach < von);
    fDoc->ReNummerieren();
    zeilenAufbauen();
    SetDirtyData(true);
    ZeileGeaendert(nullptr, false);
    // The rows are new objects by now, so the focus is given back to the one that shows the moved
    // line.
    for (TRechnungsZeile* z : fZeilen)
        if (z->Zeile() == b && z->edArtikel)
            z->edArtikel->setFocus(Qt::OtherFocusReason);
}

// Called after a change to a line. If just the amounts of one known line changed, the document
// recomputes that line and the refresh is limited to it, which keeps typing quick. In all other
// cases the VAT rounding difference is determined again and all rows are refreshed.
void TfmEAOPHeaderD::ZeileGeaendert(QWidget* gesperrt, bool nurBetraege, TEAOPBewegungEx* zeile)
{
    Q_UNUSED(gesperrt);
    SetDirtyData(true);
    if (zeile && nurBetraege) {
        fDoc->ZeileGeaendert(*zeile);
        RefreshAll(true, zeile);
        return;
    }
    fDoc->UpdateMwstRundungsdiff();
    RefreshAll(nurBetraege);
}

// Takes over the account chosen in the selector with its address and terms. If it is the account
// already stored, nothing happens, so an address edited by hand is not overwritten. Clearing the
// account leaves the address as it is.
void TfmEAOPHeaderD::kontoGewaehlt()
{
    if (fRefresh > 0)
        return;
    TEAOPHeader& r = fDoc->GetRec();
    const int32_t id = fKs->Konto() ? fKs->Konto()->fID : 0;
    if (id == r.fKonto_ID)
        return;
    r.fKonto_ID = id;
    if (id != 0)
        fDoc->TransferKundendaten();
    SetDirtyData(true);
    RefreshAll(false);
}

// Looks up the document type typed by the user once the field is left. Unchanged text ends here
// without a database read.
void TfmEAOPHeaderD::belegartVerlassen()
{
    if (fRefresh > 0)
        return;
    TEAOPHeader& r = fDoc->GetRec();
    const QString text = edBelegart->text().trimmed().toUpper();
    TBelegart* alt = fDoc->GetBelegart();
    if (alt && alt->LBezeichnung().trimmed() == text)
        return;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    bool zahl = false;
    // Digits alone are looked up as the type's code, anything else as its matchcode: "12" searches
    // for code 12, "12A" for a matchcode.
    const int32_t code = text.toInt(&zahl);
    if (zahl)
        b.SetKeyCode(code);
    else
        b.SetKeyMatchcode(text);
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0 || !belegartPasst(b)) {
        // The refresh puts the previous type back into the field before the message appears, so
        // the rejected text does not stay there.
        RefreshAll(false);
        throw EValidationViolation(QStringLiteral("Die Belegart %1 kann für diesen Beleg nicht verwendet werden!").arg(text));
    }
    r.fBelegart_ID = b.fID;
    fDoc->BelegartChanged();
    SetDirtyData(true);
    RefreshAll(false);
}

void TfmEAOPHeaderD::datumVerlassen()
{
    if (fRefresh > 0)
        return;
    TEAOPHeader& r = fDoc->GetRec();
    const TDateTime neu = edDatum->GetAsDateTime();
    if (neu.Value() == r.LDatum().Value())
        return;
    // A VAT id of the one-stop shop follows the date across the scheme's start.
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    Q_UNUSED(einst);
    r.SDatum(neu);
    // The value date follows the document date, also if it had been entered separately. The
    // document is told once both are set, and the lines get the same date so that header and lines
    // agree.
    r.SValuta(neu);
    fDoc->BelegdatumChanged();
    for (TEAOPBewegungEx* b : fDoc->GetEAOPBewegungen())
        if (b->IsAlive())
            b->GetRec().SBelegdatum(neu);
    SetDirtyData(true);
    RefreshAll(false);
}

void TfmEAOPHeaderD::nummerVerlassen()
{
    if (fRefresh > 0)
        return;
    fDoc->GetRec().SNummer(edNummer->text().trimmed());
    // A full refresh, because the preview of the next number appears or disappears with the
    // content of this field.
    RefreshAll(false);
}

void TfmEAOPHeaderD::adresseSpeichern()
{
    if (fRefresh > 0)
        return;
    TEAOPHeader& r = fDoc->GetRec();
    r.SR_Name_1(edName1->text());
    r.SR_Name_2(edName2->text());
    r.SR_Name_3(edName3->text());
    r.SR_Strasse(edStrasse->text());
    r.SR_Plz(edPlz->text());
    r.SR_Ort(edOrt->text());
    // The fields already show the new address; what may have changed is whether it differs from
    // the account's and can be reset.
    freigeben();
}

// Replaces the address by that of the account. Without an account there is nothing to go back to.
void TfmEAOPHeaderD::zuruecksetzen()
{
    TEAOPHeader& r = fDoc->GetRec();
    if (r.fKonto_ID == 0)
        return;
    fDoc->TransferKundendaten();
    RefreshAll(false);
}

// Runs on each keystroke in the document discount. It refreshes amounts only and so does not write
// to the head fields, this one included.
void TfmEAOPHeaderD::rabattGeaendert()
{
    if (fRefresh > 0)
        return;
    fDoc->GetRec().fRabatt = edRabatt->GetAsCurrency();
    fDoc->UpdateMwstRundungsdiff();
    SetDirtyData(true);
    RefreshAll(true);
}

// Switches between an existing account and one to be created with the document. Default terms are
// filled in only if all three are still 0, so terms already entered survive.
void TfmEAOPHeaderD::neuerKundeGeklickt()
{
    if (fRefresh > 0)
        return;
    fDoc->SetNeuenKundenAnlegen(cbNeuerKunde->isChecked());
    TEAOPHeader& r = fDoc->GetRec();
    if (cbNeuerKunde->isChecked() && r.fNettoTage == 0 && r.fSkontoTage == 0 && Currency(r.fSkontoProzent) == Currency())
        fDoc->InitZahlungsbedingungen();
    if (cbNeuerKunde->isChecked()) {
        // The id in the document is cleared before the selector. If the selector reports the
        // change, kontoGewaehlt finds equal ids and stops.
        r.fKonto_ID = 0;
        fKs->SetKonto(nullptr);
    }
    SetDirtyData(true);
    RefreshAll(false);
}

// Runs before saving. Errors are shown together and stop the save by exception, while a warning
// about the date lets it continue. Empty lines are removed only with the user's consent; if the
// user declines, the save goes on with them.
void TfmEAOPHeaderD::Validate()
{
    // A copy is dated as its source may be: outside the current fiscal year it is warned about,
    // a document entered new is refused there.
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    const QStringList fehler = Faktura::Pruefen(*fDoc, neu);
    if (!fehler.isEmpty()) {
        VtlMessageDlg(fehler.join(QStringLiteral("\r\n")), mtError, MsgBtn(mbOK), 0);
        throw ESilentRIViolation(QStringLiteral("Fehler in Rechnung!"));
    }
    const QString warnung = Faktura::DatumsWarnung(*fDoc, neu);
    if (!warnung.isEmpty())
        VtlMessageDlg(warnung, mtWarning, MsgBtn(mbOK), 0);
    const int leer = fDoc->GetAnzLeereZeilen();
    if (leer > 0
        && VtlMessageDlg(QStringLiteral("Die Rechnung enthält %1 Zeile(n) ohne Artikel oder Sachkonto!\r\nSollen diese Zeilen automatisch gelöscht werden?").arg(leer),
                         mtConfirmation, mbYesNo, 0) == mrYes) {
        fDoc->LoescheLeereZeilen();
        fDoc->ReNummerieren();
        // The rows of the removed lines would point to lines that are gone.
        zeilenAufbauen();
    }
}

// Stores the document and leaves the form ready for further editing. An exception from validation
// or saving skips everything below it, so the changed state, key, snapshot and lock stay as they
// were.
void TfmEAOPHeaderD::DoSave()
{
    if (fAllesGesperrt)
        return;
    // A pending field exit is stored first.
    if (CanFocus(nbOk))
        nbOk->setFocus(Qt::OtherFocusReason);
    // Row actions are queued with timers; this gives those already due a chance to run before the
    // document is read.
    QApplication::processEvents();
    // Read before saving, because the steps after it depend on whether the record was new.
    const bool neu = fDoc->GetMode() == remNew;
    for (TEAOPBewegungEx* b : fDoc->GetEAOPBewegungen())
        if (b->IsAlive())
            b->UpdateDenormalisierung();
    DoValidate();
    // The VAT payment dates may ask the user: before the transaction, undone with the rest.
    Faktura::Speichern(*fDoc, [this] { Faktura::UstEntrichtungsdatenKlaeren(*fDoc); });
    fDirtyData = false;
    dsDataSource->GetDataRec()->Assign(&fDoc->GetRec());
    // Mode and key now describe the saved record, so a later Load finds it.
    keyNo = 0;
    keyBuffer = fDoc->GetRec().ExtractToKeyBuffer(0);
    // A document saved from a copy, or with dmNewAndGoBack, is from now on an existing one under
    // edit. dmNew is kept, and in that case no lock is taken on the record just saved.
    if (neu && fMode != dmNew)
        fMode = dmChange;
    if (!neu || fMode == dmChange)
        sperren(fDoc->GetRec().fID);
    // The saved state becomes the new point of return for ReRead.
    fDoc->MakeSnapshot(0);
    RefreshAll(false);
    FibuMessages::SendMessageToAll(kMsgFakturaGeaendert, qintptr(this), 0);
    if (fDependentOwner)
        fDependentOwner->ChangeDependent(this);
}

void TfmEAOPHeaderD::Druckvorschau()
{
    // A pending field exit is stored first, as for a save.
    if (CanFocus(nbDruckvorschau))
        nbDruckvorschau->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // The preview prints from the document in memory, unsaved changes included, so its totals are
    // brought up to date first.
    fDoc->UpdateSummen();
    RechnungMassenversand::Vorschau(*fDoc);
}

// Saves and closes through the base class. A locked document has nothing to save, so OK then acts
// like Cancel.
void TfmEAOPHeaderD::DoOk()
{
    if (CanFocus(nbOk))
        nbOk->setFocus(Qt::OtherFocusReason);
    if (fAllesGesperrt) {
        DoCancel();
        return;
    }
    // While the counter is raised, neither Load nor FormCloseQuery asks about unsaved changes,
    // since OK has already answered that. It is lowered again even if the save throws, so the
    // question returns for a form that stays open.
    ++fKeinSchliessenFragen;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {fKeinSchliessenFragen};
    TFormBaseDetail::DoOk();
}

// Cancelling discards the changes without a question: the flag and the counter are set before the
// base class starts to close the form.
void TfmEAOPHeaderD::DoCancel()
{
    fDirtyData = false;
    ++fKeinSchliessenFragen;
    TFormBaseDetail::DoCancel();
}

// Asks about unsaved changes when the window is closed by other means than OK or Cancel. Yes saves
// first, and an exception from that leaves here before the closing is confirmed; No closes and
// drops the changes; anything else keeps the form open.
void TfmEAOPHeaderD::FormCloseQuery(bool& canClose)
{
    TFormBase::FormCloseQuery(canClose);
    if (!canClose)
        return;
    if (fKeinSchliessenFragen == 0 && !fAllesGesperrt && UngespeicherteAenderungen()) {
        const int antwort = VtlMessageDlg(QStringLiteral("Beim Schließen der Rechnungserfassung gehen alle Änderungen verloren!\r\n\r\nSollen die Änderungen gespeichert werden?\r\n"),
                                          mtConfirmation, mbYesNoCancel, 0);
        if (antwort == mrYes)
            DoSave();
        else if (antwort != mrNo)
            canClose = false;
    }
    // The decision is made, so a second query during the same closing does not ask again.
    if (canClose)
        ++fKeinSchliessenFragen;
}

void TfmEAOPHeaderD::FormClose(TCloseAction& action)
{
    // The lock is released on closing and not left to the destructor, so other users get the
    // record as soon as the form is gone from the screen.
    sperreFreigeben();
    TFormCustomDetail::FormClose(action);
}
