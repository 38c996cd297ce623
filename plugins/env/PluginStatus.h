#pragma once
// What the windows of loaded modules show, without a window: one row per module record and the
// details of one record.

#include "plugins/env/PluginIntf.h"

#include <QtCore/QStringList>

#include <vector>

struct TPluginStatusRow {
    QString name;
    QString description;
    int services = 0;
    QString critical;
    QIcon icon;  // the small icon, else the large one
    TIntf<IModuleInfo> record;
};

// The rows of the loaded-module list, in record order.
std::vector<TPluginStatusRow> PluginStatusRows();
// Index of a remembered record among the current ones, or -1 when it is no longer loaded.
int PluginStatusIndexOf(const TIntf<IModuleInfo>& record);

struct TPluginStatusDetail {
    QString name;
    QString id;  // registry form with braces
    QString description;
    QString file;
    QString loadPhase;
    QString critical;
    bool canUnload = false;
    QIcon icon;
    QStringList services;
    // Required services, each with the name of the first module publishing it (empty if none).
    std::vector<std::pair<QString, QString>> dependsOn;
};

TPluginStatusDetail PluginStatusDetail(int index);
