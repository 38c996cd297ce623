#pragma once
// The document-archive link of a master-data list: the first column of a row whose record has
// related archive documents shows the archive symbol, counted as the row is drawn; customers and
// vendors count on their address.

#include <QtCore/QObject>
#include "base/controls/MkCtrls.h"

#include <QtCore/QPointer>

#include <memory>

class QAction;
class QIcon;
class QMenu;
class QPushButton;
class QWidget;
class TMkCListView;
class TMkDataSource;
class TRecord;

class TBelegarchivRelationHelperB : public QObject {
    Q_OBJECT
public:
    TBelegarchivRelationHelperB(TMkCListView* list, QMenu* menu, TMkDataSource* ds);

    // Whether the archive relations are available (the document archive is active).
    static bool Verfuegbar();
    // The related documents of a row's record (of its address for customers and vendors).
    static int32_t Anzahl(TRecord* rec);
    // The address whose documents a customer's, vendor's or in-house record shows; none for others.
    static std::unique_ptr<TRecord> AdresseStatt(TRecord* rec);

    QAction* miBeleganzeigeTrenner = nullptr;
    QAction* miBeleganzeige = nullptr;

    void miBeleganzeigeClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<TMkCListView> fList;
    QPointer<QWidget> fViewport;
};

// The archive button of a detail form: shown while relations are available and the record is
// stored, its caption the number of the record's documents (empty for none); a click lists them,
// its right-click menu "Beleg zuordnen..." assigns one more.
class TBelegarchivRelationHelperD : public QObject {
    Q_OBJECT
public:
    TBelegarchivRelationHelperD(QPushButton* button, TMkDataSource* ds);
    ~TBelegarchivRelationHelperD() override;

    void UpdateLabel();
    void ButtonClick();
    void miBelegInsertClick();

    QPointer<QPushButton> FButton;
    QPointer<TMkDataSource> FDatasource;
    QAction* FEntry1 = nullptr;
    QMenu* FPopupMenu = nullptr;

private:
    // The record whose documents the button shows (an in-house record's address instead).
    TRecord* relationRecord(std::unique_ptr<TRecord>& adresse);
    void notify(QObject* sender, int kind);
    TSynchronizeEvent fVorher;
};

// The symbol of a row with related archive documents.
const QIcon& BelegarchivSymbol();

// Installs the link objects into the master-data lists' hook.
void BelegarchivRelationenInstallieren();
