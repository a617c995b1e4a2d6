#version 330 core
// Built twice: with UNTEXTURED defined for plain colour triangles (their texture would be
// plain white), without for the rest.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef UNTEXTURED
    vec4 c = vColor;
#else
    vec4 c = vColor * texture(uTexture, vUv);
#endif
    if (c.a <= 0.002) discard;
    fragColor = c;
}
