#pragma once
// Base of the image source modules: a module holds image collections and answers colours and
// texts from fixed tables. Each style module keeps one instance and registers it for its group.

#include "base/controls/DynImageStore.h"

#include <QtCore/QObject>

class TdmDynImageBase : public QObject, public IDynImageSource {
    Q_OBJECT
public:
    explicit TdmDynImageBase(QObject* owner = nullptr) : QObject(owner) { }
    TImageCollection* GetImageByID(uint32_t id) override = 0;
    TColor GetColorByID(uint32_t id) override = 0;
    QString GetTextByID(uint32_t id) override = 0;
    // Each style module offers a static RegisterMe() that creates its single instance on first
    // call and registers it with the process-wide store.
};
