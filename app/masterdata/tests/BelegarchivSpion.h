// Stands in for the archive links while a test runs: records which list, dialog, button and
// data each link object was made for, and puts the program's links back afterwards.
#pragma once

#include "app/masterdata/BelegarchivRelation.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class QPushButton;
class TMkDataSource;

namespace stammtest {

struct BelegarchivSpion {
    BelegarchivSpion() : programms(BelegarchivRelationHooks())
    {
        BelegarchivRelationHooks().browse = [this](TMkCListView*, QMenu*, TMkDataSource* ds) {
            listenDaten = ds;
            auto o = std::make_unique<QObject>();
            fuerListe = o.get();
            return o;
        };
        BelegarchivRelationHooks().detail = [this](QPushButton* nb, TMkDataSource* ds) {
            knopf = nb;
            detailDaten = ds;
            auto o = std::make_unique<QObject>();
            fuerDetail = o.get();
            return o;
        };
    }
    ~BelegarchivSpion() { BelegarchivRelationHooks() = programms; }
    BelegarchivSpion(const BelegarchivSpion&) = delete;
    BelegarchivSpion& operator=(const BelegarchivSpion&) = delete;

    const TBelegarchivRelationHooks programms;
    QPointer<QObject> fuerListe, fuerDetail;
    TMkDataSource* listenDaten = nullptr;
    TMkDataSource* detailDaten = nullptr;
    QPushButton* knopf = nullptr;
};

} // namespace stammtest
