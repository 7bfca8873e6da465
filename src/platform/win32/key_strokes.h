#pragma once

namespace krumel {

// Queues the key stroke Ctrl+End as keyboard input for the focused window and returns at once;
// the keys are handled when the message loop next runs.
void QueueCtrlEnd();

}  // namespace krumel
