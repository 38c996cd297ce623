#pragma once
// The document-archive links of a master record: the archive button of a detail dialog and the
// archive entry of a list. The link windows belong to the address subsystem, which installs its
// link objects here; until it does, button and entry say that they are not available.

#include <QtCore/QObject>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class TFormCustomBrowse;
class TFormCustomDetail;
class TMkCListView;
class TMkDataSource;

struct TBelegarchivRelationHooks {
    // The link object of a detail: takes over the button for the data source's record.
    std::function<std::unique_ptr<QObject>(QPushButton* button, TMkDataSource* ds)> detail;
    // The link object of a browse: marks the rows with documents and adds its menu entry.
    std::function<std::unique_ptr<QObject>(TMkCListView* list, QMenu* menu, TMkDataSource* ds)> browse;
};
TBelegarchivRelationHooks& BelegarchivRelationHooks();

// Gives the detail its archive button ("nbBelegarchiv") with the link object, both freed with
// the form. The caller places the button.
QPushButton* BelegarchivButton(TFormCustomDetail* form);
// The same for a form of its own make, with the data source that holds its record.
QPushButton* BelegarchivButton(QWidget* form, QWidget* parent, TMkDataSource* ds);
// Gives the browse its link object, freed with the form; without one, the menu entry
// "Belegarchiv..." reports the missing function.
void BelegarchivBrowse(TFormCustomBrowse* form);
