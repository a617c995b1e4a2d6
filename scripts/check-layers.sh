#!/usr/bin/env bash
# Fails when a lower layer includes a higher one: engine/ must never see game/ or app/,
# and only engine/physics may include the physics library.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if grep -rnE '#include *"(game|app)/' engine/; then
  echo "engine/ includes game/ or app/" >&2; status=1
fi
if grep -rnE '#include *"app/' game/; then
  echo "game/ includes app/" >&2; status=1
fi
if grep -rnlE '#include *<(btBulletDynamicsCommon|BulletCollision|LinearMath|BulletDynamics)' --include='*.h' --include='*.cpp' engine game app | grep -v '^engine/physics/'; then
  echo "the physics library is included outside engine/physics" >&2; status=1
fi
if grep -rnlE '#include *<(SDL|epoxy)' --include='*.h' --include='*.cpp' engine game app | grep -vE '^engine/(platform|render)/'; then
  echo "window or GL headers are included outside engine/platform and engine/render" >&2; status=1
fi
exit $status
