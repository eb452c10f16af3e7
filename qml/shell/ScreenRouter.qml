import QtQuick
import Tovik

// Shows the screen named by the model; any id it does not know shows Home.
Loader {
    id: root

    property var model: null
    readonly property string screen: model ? model.screen : ""

    sourceComponent: {
        switch (screen) {
        case "clean": return clean
        case "analyze": return analyze
        case "status": return status
        case "purge": return purge
        case "uninstall": return uninstall
        case "installer": return installer
        case "settings": return settings
        default: return home
        }
    }

    Component { id: home; HomeScreen { objectName: "homeScreen"; model: root.model } }
    Component { id: clean; CleanScreen { objectName: "cleanScreen"; model: root.model } }
    Component { id: analyze; AnalyzeScreen { objectName: "analyzeScreen"; model: root.model; home: ShellText.homePath() } }
    Component { id: status; StatusScreen { objectName: "statusScreen"; model: root.model } }
    Component { id: purge; PurgeScreen { objectName: "purgeScreen"; model: root.model } }
    Component { id: uninstall; UninstallScreen { objectName: "uninstallScreen"; model: root.model } }
    Component { id: installer; InstallerScreen { objectName: "installerScreen"; model: root.model } }
    Component { id: settings; SettingsScreen { objectName: "settingsScreen"; model: root.model } }
}
