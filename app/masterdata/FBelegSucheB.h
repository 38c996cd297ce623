#pragma once
// The document lists of the archive server: the search that chooses a barcode for an edit
// field, and the documents filed under one account. Both list what the archive client returns
// and show a document in the archive browser.

#include "app/services/archive/Archivista.h"
#include "base/forms/FBase.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A list window over a tree-list: sortable columns, Enter acts as a double-click, Esc cancels.
class TfmVirtualTreeB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmVirtualTreeB(QWidget* owner = nullptr);
    void SetManager(TArchivistaMgr* ArchMgr) { FArchMgr = ArchMgr; }
    int GetModalResultPub() const { return ModalResult(); }
    void SetModalResultPub(int r) { SetModalResult(TModalResult(r)); }

    QTreeWidget* Fvst = nullptr;

protected:
    virtual void Doppelklick() = 0;
    // The documents' rows; a placeholder row when there are none.
    void Fuellen(const TArchivistaBelege& belege, const std::function<QStringList(const TArchivistaBeleg&)>& zeile,
                 int platzhalterSpalte);
    // A row's document (none for the placeholder).
    static bool IstBeleg(const QTreeWidgetItem* item);
    static QString Barcode(const QTreeWidgetItem* item);
    void Breite();
    TArchivistaMgr* FArchMgr = nullptr;
    int fSortSpalte = 1;
    Qt::SortOrder fSortOrder = Qt::AscendingOrder;
    void Sortieren(int spalte, Qt::SortOrder o);
};

class TfmBelegSucheB : public TfmVirtualTreeB {
    Q_OBJECT
public:
    explicit TfmBelegSucheB(QWidget* owner = nullptr);

    void BelegeSuchen(const QString& selected_barcode, const QString& documententyp, bool nurStammdatenBelegarten,
                      bool alleAnzeigen, bool nurFIBUBelegarten, bool zuordenbar, bool multiuse);
    // The status the search asks for, from the flags (a later rule overrides an earlier one).
    static TZuordenbarStatus Status(bool alle, bool mehrfach, bool zuordenbar, bool nurStammdaten);
    QString ResultString() const { return FResultString; }
    void miImBelegarchivAnzeigen();

    QLabel* lbAnzahl = nullptr;
    QCheckBox* cbFilter = nullptr;
    QCheckBox* cbMultiUse = nullptr;

protected:
    void Doppelklick() override;

private:
    void Laden();
    QString FResultString;
    QString filter_dokumententyp;
    QString aktueller_beleg;
    bool FAlle = false, Fzuordenbar = true, FnurFIBUBelegarten = true, FnurStammdatenBelegarten = false;
    bool ignore_FilterClick = false;
};

class TfmBADokumentenB : public TfmVirtualTreeB {
    Q_OBJECT
public:
    explicit TfmBADokumentenB(QWidget* owner = nullptr);
    void BelegeSuchen(const QString& knr, int Kat, int Lizenzart);

    QLabel* lbFilter = nullptr;
    QPushButton* nbSchliessen = nullptr;

protected:
    void Doppelklick() override;
};

// The document choice of an edit field: the search placed below the field, preset to its text;
// on OK the chosen barcode is written into the field. True on OK.
bool BelegSucheFuerEdit(QLineEdit* edit, TArchivistaMgr* mgr, const QString& dokumententyp, bool multiuse = false,
                        bool zuordenbar = true, bool nurFIBUBelegarten = true, bool alleAnzeigen = false,
                        bool nurStammdatenBelegarten = false);
