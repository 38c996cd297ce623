/*
 * Edits an ordered list of name and value pairs whose data live in the tree rows alone. Waehlen
 * copies the current row into the two edit fields, and typing there writes straight back into that
 * row. Zeigen loads the rows without reporting a change; Uebernehmen reads them out again in their
 * displayed order.
 */
#include "app/accountingreports/DefinitionParameterSeite.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

TDefinitionParameterSeite::TDefinitionParameterSeite(std::function<QString()> neuerName, std::function<void()> geaendert, QWidget* parent)
    : QWidget(parent), fNeuerName(std::move(neuerName)), fGeaendert(std::move(geaendert))
{
    setObjectName(QStringLiteral("tsParameter"));
    const auto benannt = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto* pl = new QGridLayout(this);
    lvParameter = new QTreeWidget(this);
    benannt(lvParameter, "lvParameter");
    lvParameter->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Wert")});
    lvParameter->setRootIsDecorated(false);
    pl->addWidget(lvParameter, 0, 0, 1, 4);
    nbParamHinzufuegen = new QPushButton(QStringLiteral("&Hinzufügen"), this);
    benannt(nbParamHinzufuegen, "nbParamHinzufuegen");
    nbParamEntfernen = new QPushButton(QStringLiteral("&Entfernen"), this);
    benannt(nbParamEntfernen, "nbParamEntfernen");
    nbParamHoch = new QToolButton(this);
    benannt(nbParamHoch, "nbParamHoch");
    nbParamHoch->setArrowType(Qt::UpArrow);
    nbParamRunter = new QToolButton(this);
    benannt(nbParamRunter, "nbParamRunter");
    nbParamRunter->setArrowType(Qt::DownArrow);
    pl->addWidget(nbParamHinzufuegen, 1, 0);
    pl->addWidget(nbParamEntfernen, 1, 1);
    pl->addWidget(nbParamHoch, 1, 2);
    pl->addWidget(nbParamRunter, 1, 3);
    edParamName = new QLineEdit(this);
    benannt(edParamName, "edParamName");
    edParamWert = new QLineEdit(this);
    benannt(edParamWert, "edParamWert");
    auto* ln = new QLabel(QStringLiteral("Be&zeichnung:"), this);
    ln->setBuddy(edParamName);
    auto* lw = new QLabel(QStringLiteral("&Wert:"), this);
    lw->setBuddy(edParamWert);
    pl->addWidget(ln, 2, 0);
    pl->addWidget(edParamName, 2, 1, 1, 3);
    pl->addWidget(lw, 3, 0);
    pl->addWidget(edParamWert, 3, 1, 1, 3);

    connect(nbParamHoch, &QToolButton::clicked, this, [this] { verschieben(-1); });
    connect(nbParamRunter, &QToolButton::clicked, this, [this] { verschieben(1); });
    connect(lvParameter, &QTreeWidget::currentItemChanged, this, [this] { Waehlen(); });
    // Column 0 is the name and column 1 the value. With no current row the text goes nowhere and
    // no change is reported.
    const auto bearbeitet = [this](int spalte, const QString& text) {
        if (QTreeWidgetItem* it = lvParameter->currentItem()) {
            it->setText(spalte, text);
            fGeaendert();
        }
    };
    // textEdited fires for the user's typing but not for setText, so Waehlen can fill the fields
    // without reporting a change or writing back.
    connect(edParamName, &QLineEdit::textEdited, this, [bearbeitet](const QString& t) { bearbeitet(0, t); });
    connect(edParamWert, &QLineEdit::textEdited, this, [bearbeitet](const QString& t) { bearbeitet(1, t); });
    connect(nbParamHinzufuegen, &QPushButton::clicked, this, [this] {
        // The name is asked for before the item is built, so fNeuerName still sees the list
        // without it. Building it with the tree as parent appends it at the end.
        auto* it = new QTreeWidgetItem(lvParameter, {fNeuerName(), QString()});
        // Making the row current runs Waehlen through the signal, which puts the new name into the
        // field; selectAll below relies on that.
        lvParameter->setCurrentItem(it);
        fGeaendert();
        edParamName->setFocus();
        edParamName->selectAll();
    });
    connect(nbParamEntfernen, &QPushButton::clicked, this, [this] {
        // Deleting an item also takes it out of the tree.
        delete lvParameter->currentItem();
        fGeaendert();
        // Called once the row is gone, so that fields and arrows match the rows that remain.
        Waehlen();
    });
}

// The arrows exchange the parameter with its neighbour; the run asks them in this order.
void TDefinitionParameterSeite::verschieben(int richtung)
{
    QTreeWidgetItem* it = lvParameter->currentItem();
    const int i = it ? lvParameter->indexOfTopLevelItem(it) : -1;
    const int j = i + richtung;
    // Stops without a current row and at both ends: of three rows, the last one moved down gives j
    // = 3 and nothing happens.
    if (i < 0 || j < 0 || j >= lvParameter->topLevelItemCount())
        return;
    // The row is taken out before the insertion, so j counts in the shortened list. Moving B down
    // in A, B, C leaves A, C and inserts at 2, giving A, C, B.
    lvParameter->insertTopLevelItem(j, lvParameter->takeTopLevelItem(i));
    // Taking the row out moves the selection elsewhere; this brings it back, so repeated clicks
    // keep moving the same parameter.
    lvParameter->setCurrentItem(it);
    fGeaendert();
    Waehlen();
}

void TDefinitionParameterSeite::Zeigen(const QStringList& namen, const QStringList& werte)
{
    lvParameter->clear();
    for (int i = 0; i < namen.size(); ++i)
        new QTreeWidgetItem(lvParameter, {namen.at(i), werte.value(i)});
    if (lvParameter->topLevelItemCount() > 0)
        lvParameter->setCurrentItem(lvParameter->topLevelItem(0));
    // For an empty list this clears and disables the fields.
    Waehlen();
}

void TDefinitionParameterSeite::Uebernehmen(QStringList& namen, QStringList& werte) const
{
    // Whatever the lists held is dropped; both come back with one entry per row, so they have
    // equal length.
    namen.clear();
    werte.clear();
    for (int i = 0; i < lvParameter->topLevelItemCount(); ++i) {
        namen << lvParameter->topLevelItem(i)->text(0);
        werte << lvParameter->topLevelItem(i)->text(1);
    }
}

void TDefinitionParameterSeite::Waehlen()
{
    QTreeWidgetItem* it = lvParameter->currentItem();
    edParamName->setText(it ? it->text(0) : QString());
    edParamWert->setText(it ? it->text(1) : QString());
    edParamName->setEnabled(it);
    edParamWert->setEnabled(it);
    nbParamEntfernen->setEnabled(it);
    const int i = it ? lvParameter->indexOfTopLevelItem(it) : -1;
    // Of three rows the first can only go down and the last only up; a single row, or none chosen,
    // disables both arrows.
    nbParamHoch->setEnabled(i > 0);
    nbParamRunter->setEnabled(i >= 0 && i + 1 < lvParameter->topLevelItemCount());
}
