// The defaults of the cipher setting, chosen once: every file the game has
// written depends on them.
#include "levels/Levels_Setting.h"

namespace {

const CipherSetting kDefaults = {
    {"K-qyGkwWEpFIv#x$)i$eOy5AgfYXs.{@M,eEN5@e)*K|mzB#K^-,q; amber_lantern_417",
     "w~%G2z!2>:E8Zzv(h,h9u#b+GX8j{?IM+4ZI>DB:WDF:=,zwj]yX) quiet_harbour_208",
     "W.oimP!39zln-k|>W6fmM<J%lXP@kJOK1h+]L*6ht}^>QHoyL3z2S copper_thistle_953"},
    "1msYVUULaTChwDjKPyBblHhmSNtdhOMB",
    "c5flkp1hHDiH1OUX2jPZJdTVIqauLxxfR",
    37,
    11,
    203,
    300,
    91,
};

CipherSetting s_setting = kDefaults;

}  // namespace

const CipherSetting& Cipher_Setting() { return s_setting; }

void Cipher_SetSetting(const CipherSetting* setting) { s_setting = setting ? *setting : kDefaults; }
