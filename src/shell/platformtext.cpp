/*
 * Each getter reads one field of the platformWords() record on every call and stores nothing in
 * this object. The matching properties are CONSTANT, so QML reads each text once per binding.
 */
#include "platformtext.h"

#include "platform/platformwords.h"

QString PlatformText::machine() const { return platformWords().machine; }
QString PlatformText::cleanWelcome() const { return platformWords().cleanWelcome; }
QString PlatformText::accessButton() const { return platformWords().accessButton; }
QString PlatformText::accessButtonName() const { return platformWords().accessButtonName; }
QString PlatformText::accessButtonHint() const { return platformWords().accessButtonHint; }
QString PlatformText::showInFileManager() const { return platformWords().showInFileManager; }
QString PlatformText::adminPromptSwitch() const { return platformWords().adminPromptSwitch; }
QString PlatformText::startupVolumeFallback() const { return platformWords().startupVolumeFallback; }
