#pragma once
// The windows of the document-number check: the tree of document types with their duplicated
// numbers and runs, and in the Benford variant the chart of the digit distributions beside it.

#include "base/forms/FBase.h"

#include <QtWidgets/QWidget>

#include <array>
#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBelegnummernpruefungMgr;
class TfmMainFibu;

// Bars of the first digits (expected and actual) and lines of the last digits, in percent.
class TBenfordChart : public QWidget {
    Q_OBJECT
public:
    explicit TBenfordChart(QWidget* parent = nullptr);
    QString Titel = QStringLiteral("Analyse");
    std::array<double, 10> ErwartetErste {};
    std::array<double, 10> IstErste {};
    std::array<double, 10> ErwartetLetzte {};
    std::array<double, 10> IstLetzte {};
    QSize sizeHint() const override { return {420, 300}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TfmBelegnummernpruefung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBelegnummernpruefung(QWidget* owner = nullptr);
    ~TfmBelegnummernpruefung() override;

    // Opens the window of the variant from the main menu, or brings an open one to the front.
    static void Oeffnen(TfmMainFibu* main, bool benford);
    bool MitBenford() const { return fBenford; }
    // Computes the current fiscal year and fills the tree; false when the user aborted.
    bool Berechnen();
    // The tree as text, columns separated by tabs, children indented (what the clipboard gets).
    QString AlsText() const;

    QLineEdit* edGesamt = nullptr;
    QTreeWidget* tvData = nullptr;
    TBenfordChart* ctBenford = nullptr;
    QPushButton* nbSchliessen = nullptr;

protected:
    void SetBenford(bool benford);
    // The window goes with its computation when it closes.
    void FormClose(TCloseAction& action) override { action = caFree; }

private:
    void kinderFuellen(QTreeWidgetItem* knoten);
    void zeigeArt(QTreeWidgetItem* knoten);

    std::unique_ptr<TBelegnummernpruefungMgr> fMgr;
    bool fBenford = false;
};

class TfmBelegnummernpruefungBenford : public TfmBelegnummernpruefung {
    Q_OBJECT
public:
    explicit TfmBelegnummernpruefungBenford(QWidget* owner = nullptr);
};
