#version 330 core
// Built twice: with UNTEXTURED defined for plain colour triangles (their texture would be
// plain white), without for the rest. Blending hides clear texels; nothing drawn with this
// writes depth where it could be clear (fully clear lines are dropped before drawing), so
// no texel is discarded and the renderer may test depth early.
in vec2 vUv;
flat in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef UNTEXTURED
    fragColor = vColor;
#else
    fragColor = vColor * texture(uTexture, vUv);
#endif
}
