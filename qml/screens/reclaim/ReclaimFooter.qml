import QtQuick
import QtQuick.Layouts
import Tovik

// The footer row of a list page: the screen's texts, then "Select all" or "Deselect
// all" and the action pill that asks the model to confirm.
RowLayout {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model
    property ReclaimPage page: null
    property Component leading: null
    property Component trailing: null

    spacing: 16

    // The leading texts give way (they wrap) before the counts, the link or the
    // button, which stay whole in the smallest window.
    Loader {
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        Layout.maximumWidth: Math.ceil(implicitWidth)
        sourceComponent: root.leading
    }
    Item {
        Layout.fillWidth: true
    }
    Loader {
        Layout.alignment: Qt.AlignVCenter
        active: root.trailing !== null
        sourceComponent: root.trailing
    }
    LinkButton {
        objectName: "selectAllLink"
        Layout.alignment: Qt.AlignVCenter
        title: root.page ? root.page.selectAllTitle : ""
        color: root.p.accent
        font: Fonts.of(13, Font.Medium)
        onClicked: root.page.toggleAll()
    }
    PillButton {
        objectName: "actionPill"
        Layout.alignment: Qt.AlignVCenter
        title: root.page ? root.page.actionTitle : ""
        role: PillRole.Accent
        implicitHeight: 36
        hpad: 22
        radius: 9
        font: Fonts.of(13.5, Font.DemiBold)
        enabled: root.page ? root.page.actionEnabled : false
        opacity: root.page ? root.page.actionOpacity : 0.45
        onClicked: root.model.ask(root.page.confirmationKind)
    }
}
