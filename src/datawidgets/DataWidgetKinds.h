#pragma once

// The custom JSON widget and the widgets defined by a file in the Widgets folder.
void registerDataWidgetKinds();
