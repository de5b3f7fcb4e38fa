/*
 * Repeats a mesh axis by axis, each pass multiplying the result of the one before.
 */
#include "mesh/QorArrayModifier.h"

QorMeshBuilder QorArrayModifier::Modify(QorMeshBuilder mb) {
    const int counts[3] = {InstancesX, InstancesY, InstancesZ};
    for (int axis = 0; axis < 3; ++axis) {
        const int n = counts[axis];
        if (n <= 1) continue;
        glm::vec3 step(0.0f);
        step[axis] = Distance[axis];
        const QorMeshBuilder tmpl = mb.Clone();
        for (int i = 1; i < n; ++i) mb.Merge(tmpl.Clone().Translate(step * static_cast<float>(i)));
        // With 3 instances 2 apart, copies at 0, 2 and 4 move by -2 to -2, 0 and 2.
        mb.Translate(step * (static_cast<float>(n - 1) * -0.5f));
    }
    return mb;
}
