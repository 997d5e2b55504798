#pragma once
#include <QString>

// The script that teaches a shell ("bash", "zsh" or "fish") to complete
// zeropoint-cli's commands, options, pose names and port names (the ports
// come from 'zeropoint-cli ports' at the moment of completing). Load it with
//   source <(zeropoint-cli completion bash)
QString completionScript(const QString &shell);
