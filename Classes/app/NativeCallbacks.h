#pragma once
// What the host activity calls back. Both are safe from any thread.
#include <string>

// A rewarded video of the host's networks paid out; the text is not used.
void giveVideoReward(const std::string& reward);
// The packaged resources were unpacked (ok) or not.
void nativeUnzipCallBack(bool ok);
// Makes both reachable by the host under the host activity's class, the way the
// device registers native methods when the library loads.
void registerNativeCallbacks();
