#include "platformtext.h"

#include "platform/platformwords.h"

QString PlatformText::machine() const { return platformWords().machine; }
QString PlatformText::cleanWelcome() const { return platformWords().cleanWelcome; }
QString PlatformText::accessBlocking() const { return platformWords().accessBlocking; }
QString PlatformText::accessWithholding() const { return platformWords().accessWithholding; }
QString PlatformText::accessStepOne() const { return platformWords().accessStepOne; }
QString PlatformText::accessStepTwo() const { return platformWords().accessStepTwo; }
QString PlatformText::accessButton() const { return platformWords().accessButton; }
QString PlatformText::accessButtonName() const { return platformWords().accessButtonName; }
QString PlatformText::accessButtonHint() const { return platformWords().accessButtonHint; }
QString PlatformText::showInFileManager() const { return platformWords().showInFileManager; }
QString PlatformText::adminPromptSwitch() const { return platformWords().adminPromptSwitch; }
QString PlatformText::startupVolumeFallback() const { return platformWords().startupVolumeFallback; }
