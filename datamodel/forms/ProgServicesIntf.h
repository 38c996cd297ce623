#pragma once
// The listener of changes to sales documents (header "Kopf", line "Pos"); the records are passed
// as opaque references, the "Original" ones holding the state before the change.

#include "plugins/env/PluginIntf.h"

inline const TGUID IID_IBelegChangeNotification {"{C1821C5C-0B57-4009-A4CE-33D5564C2B7F}"};
inline const TGUID IID_IProgService {"{F3CE85A4-386E-439E-8BF6-B52618F9FD26}"};

enum TBelegChangeOp { coBeforePosRemove, coAfterPosRemove };

class IBelegChangeNotification : public virtual IInterface {
public:
    virtual void VkPosInsertNotification(void* vkpos) = 0;
    virtual void VkPosUpdateNotification(void* vkpos, void* vkposOriginal) = 0;
    virtual void VkPosRemoveNotification(TBelegChangeOp op, void* kopf, void* vkpos) = 0;
    virtual void VkKopfUpdateNotification(void* kopf, void* kopfOriginal) = 0;
    virtual void VkBelegVerwaltetNotification(void* kopf) = 0;
    virtual void VkPosUebergeleitetNotification(void* VkPos, void* VkPosOriginal) = 0;
};

class IProgService : public virtual IInterface {
public:
    virtual int RegisterBelegChangeNotification(IBelegChangeNotification* notification) = 0;
    virtual bool UnregisterBelegChangeNotification(IBelegChangeNotification* notification) = 0;
};
