#pragma once
// The service of the change-log plug-in: attached to a client database after the client is open,
// detached before another client opens.

#include "plugins/env/PluginIntf.h"

class TDictionary;

inline const TGUID IID_IProlatService {"{8E8DC027-1087-4B86-8E44-4B16D8453EAD}"};
inline const TGUID ProlatPluginGUID {"{6479ED35-D3BE-4601-A0FE-B4B3AC4D20E4}"};

class IProlatService : public virtual IInterface {
public:
    virtual void Attach(TDictionary* mandantDictionary) = 0;
    virtual void Detach() = 0;
    // Refreshes the plug-in's change-log analysis window.
    virtual void RefreshAnalysis() = 0;
    // Cleans up the change log from that window.
    virtual void CleanUpLog() = 0;
    virtual bool GetState() = 0;
};
