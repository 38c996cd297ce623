#pragma once
// The document-archive link of a master-data list: the first column of a row whose record has
// related archive documents shows the archive symbol, counted as the row is drawn; customers and
// vendors count on their address.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class QAction;
class QIcon;
class QMenu;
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

// The symbol of a row with related archive documents.
const QIcon& BelegarchivSymbol();

// Installs the link objects into the master-data lists' hook.
void BelegarchivRelationenInstallieren();
