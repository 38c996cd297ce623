#pragma once
// The layout of the evaluations window's pages and the small helpers their handlers share.

#include "app/accountingreports/AuswertungDatum.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QWidget>

namespace Auswertung {

inline QString nichtVerfuegbar(const QString& was)
{
    return QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(was);
}

inline QString text(QLineEdit* e) { return e->text().trimmed(); }

// A page laid out row by row: captioned fields in the first column, check boxes across the field
// columns, "Weiter" at the bottom right.
struct TSeitenAufbau {
    TSeitenAufbau(QWidget* parent, const char* name) : s(new QWidget(parent)), g(new QGridLayout(s))
    {
        s->setObjectName(QString::fromLatin1(name));
    }
    // The layout of a panel that already exists.
    explicit TSeitenAufbau(QWidget* panel) : s(panel), g(new QGridLayout(panel)) { g->setContentsMargins(0, 0, 0, 0); }
    template <class T>
    T* feld(const char* name)
    {
        auto* w = new T(s);
        w->setObjectName(QString::fromLatin1(name));
        return w;
    }
    QLabel* zeile(const QString& caption, QWidget* w, QWidget* rechts = nullptr)
    {
        auto* l = new QLabel(caption, s);
        l->setBuddy(w);
        g->addWidget(l, row, 0);
        g->addWidget(w, row, 1);
        if (rechts)
            g->addWidget(rechts, row, 2);
        ++row;
        return l;
    }
    void datumsbereich(TDateEdit*& von, const char* vonName, TDateEdit*& bis, const char* bisName,
                       const QString& caption = QStringLiteral("Datum v&on:"))
    {
        von = feld<TDateEdit>(vonName);
        bis = feld<TDateEdit>(bisName);
        auto* l = new QLabel(caption, s);
        l->setBuddy(von);
        auto* lBis = new QLabel(QStringLiteral("&bis:"), s);
        lBis->setBuddy(bis);
        auto* h = new QHBoxLayout;
        h->addWidget(von);
        h->addWidget(lBis);
        h->addWidget(bis);
        g->addWidget(l, row, 0);
        g->addLayout(h, row++, 1, 1, 2);
    }
    // The choice of a range by account number (checked) or by matchcode, side by side.
    void nummerOderMatchcode(QRadioButton*& nummer, const char* nummerName, QRadioButton*& matchcode, const char* matchcodeName)
    {
        nummer = feld<QRadioButton>(nummerName);
        nummer->setText(QStringLiteral("Kontonummer"));
        nummer->setChecked(true);
        matchcode = feld<QRadioButton>(matchcodeName);
        matchcode->setText(QStringLiteral("Matchcode"));
        // A group of their own: other radios of the page never uncheck them.
        auto* gruppe = new QButtonGroup(s);
        gruppe->addButton(nummer);
        gruppe->addButton(matchcode);
        g->addWidget(nummer, row, 1);
        g->addWidget(matchcode, row++, 2);
    }
    QCheckBox* box(const char* name, const QString& caption, bool an)
    {
        auto* cb = feld<QCheckBox>(name);
        cb->setText(caption);
        cb->setChecked(an);
        g->addWidget(cb, row++, 1, 1, 2);
        return cb;
    }
    // "Filter &verwenden" and "&Filter..." side by side: the user's stored filters of the list.
    void filter(QCheckBox*& verwenden, const char* verwendenName, QPushButton*& bearbeiten, const char* bearbeitenName)
    {
        verwenden = feld<QCheckBox>(verwendenName);
        verwenden->setText(QStringLiteral("Filter &verwenden"));
        bearbeiten = feld<QPushButton>(bearbeitenName);
        bearbeiten->setText(QStringLiteral("&Filter..."));
        auto* h = new QHBoxLayout;
        h->addWidget(verwenden);
        h->addWidget(bearbeiten);
        h->addStretch(1);
        g->addLayout(h, row++, 1, 1, 2);
    }
    QPushButton* weiter(const char* name)
    {
        auto* b = feld<QPushButton>(name);
        b->setText(QStringLiteral("&Weiter"));
        g->addWidget(b, row++, 2, Qt::AlignRight);
        g->setRowStretch(row, 1);
        return b;
    }
    QWidget* s;
    QGridLayout* g;
    int row = 0;
};

} // namespace Auswertung
